#pragma once

#include <QObject>

class DrawingTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    // board_drawing_test.cpp: the board grabbed offscreen.
    void start_shows_only_the_count_question_and_tiles();
    void name_plate_grows_right_from_its_left_edge();
    void long_question_is_cut_at_the_bottom_edge();
    void markup_in_a_caption_is_drawn_as_typed();
    void board_colour_written_at_run_time_repaints();
    void icon_is_the_flag_with_its_upright_left_of_centre();
    void controls_shown_late_still_stack_in_table_order();

    // binding_events_test.cpp: how events reach the game.
    void key_codes_data();
    void key_codes();
    void text_box_keeps_its_keys_from_the_board();
    void held_key_counts_once_on_a_screen_and_repeats_in_a_box();
    void shown_screen_gets_focus_event_once_per_showing();
    void closing_the_board_ends_the_program_and_nothing_runs_after();
    void message_box_is_plain_and_holds_back_ticks_and_keys();
    void poll_stops_after_a_tick_that_changes_nothing_until_the_next_event();
};
