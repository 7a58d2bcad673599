/*
 * Declares one Qt Test class whose private slots are the drawing, hostile-name, event-binding and
 * accessibility test cases, grouped by the file that defines them. Qt Test runs each slot as a
 * test case; a slot ending in _data fills the rows for the slot of the same name without it, which
 * then runs once per row and reads the row with QFETCH.
 */
#pragma once

#include <QObject>

class DrawingTests : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before any test slot.
    void initTestCase();

    // board_drawing_test.cpp: the board grabbed offscreen.
    void start_shows_only_the_count_question_and_tiles();
    void name_plate_grows_right_from_its_left_edge();
    void long_question_is_cut_at_the_bottom_edge();
    void wrapped_prompt_is_as_tall_as_its_lines();
    void markup_in_a_caption_is_drawn_as_typed();
    void board_colour_written_at_run_time_repaints();
    void icon_is_the_flag_with_its_upright_left_of_centre();
    void every_icon_size_and_the_svg_are_the_same_flag();
    void controls_shown_late_still_stack_in_table_order();

    // hostile_names_drawing_test.cpp: names players paste, on the board and in boxes.
    void hostile_name_is_drawn_on_its_plate_and_moves_nothing_else_data();
    void hostile_name_is_drawn_on_its_plate_and_moves_nothing_else();
    void names_pasted_into_the_name_box_reach_the_plates();
    void overlong_result_box_fits_on_the_screen_and_ends_with_its_last_words();

    // binding_events_test.cpp: how events reach the game.
    void key_codes_data();
    // Runs once per row filled by key_codes_data.
    void key_codes();
    void text_box_keeps_its_keys_from_the_board();
    void held_key_counts_once_on_a_screen_and_repeats_in_a_box_data();
    void held_key_counts_once_on_a_screen_and_repeats_in_a_box();
    void held_keys_do_not_spill_into_the_name_boxes_data();
    void held_keys_do_not_spill_into_the_name_boxes();
    void shown_screen_gets_focus_event_once_per_showing();
    void closing_the_board_ends_the_program_and_nothing_runs_after();
    void message_box_is_plain_centred_and_holds_back_ticks_and_keys();
    void ending_from_outside_while_a_box_is_open_stops_the_handler_behind_it();
    void closing_the_interstitial_ends_the_program();
    void poll_stops_after_a_tick_that_changes_nothing_until_the_next_event();

    // accessibility_test.cpp: what a screen reader is told, and the scenes the pictures show.
    void board_and_its_labels_are_told_at_start_and_at_a_question();
    void text_boxes_tell_their_purpose_and_what_is_typed();
    void card_screen_and_message_box_are_readable();
    void every_scene_reaches_what_its_caption_says();
};
