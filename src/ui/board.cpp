/*
 * Builds the game board's controls from fixed rows of position, size, colours, font, alignment and
 * caption, then wires each control's events to its handler. Small helpers turn a plain LabelInit
 * into wrapped, auto-sized, shown or bordered variants, so each row stays one expression. Lookups
 * map a player, choice or subject number to its label, and the q, b and p keys to seats 1 to 3 and
 * back. A few queries report the board's situation: which subject name is up, which plate is being
 * named, and whether the final round is over.
 */
#include "ui/board.h"

#include <array>

namespace qf {

namespace {

// A default-constructed Font, for controls that keep the usual face rather than a named one.
constexpr Font kDefaultFont{};
constexpr Color kWhite = 0xFFFFFF;

// Opaque label with the board's usual text colour; the tables' exceptions
// pass their own values.
constexpr LabelInit label(std::string_view name, int left, int top, int width, int height, Color back, Font font,
                          Align align, std::string_view caption = {}, Color fore = kWindowText) {
    // Every flag starts off, so a label is hidden, unwrapped, fixed in size and borderless until
    // the helpers below switch one on.
    return LabelInit{name, left, top, width, height, back, fore, font, align, false, false, caption, false};
}

// Each helper takes its LabelInit by value and returns it changed, so they nest, as in
// wrapped(auto_sized(label(...))).
constexpr LabelInit wrapped(LabelInit l) {
    l.word_wrap = true;
    return l;
}

constexpr LabelInit auto_sized(LabelInit l) {
    l.auto_size = true;
    return l;
}

constexpr LabelInit shown(LabelInit l) {
    l.visible = true;
    return l;
}

constexpr LabelInit bordered(LabelInit l) {
    l.border = true;
    return l;
}

// Sizes are in points, with bold and italic off unless asked for.
constexpr Font ms(double pt, bool bold = false, bool italic = false) {
    return Font{kFaceMsSansSerif, pt, bold, italic};
}
constexpr Font times(double pt, bool bold = false, bool italic = false) { return Font{kFaceTimes, pt, bold, italic}; }

constexpr Color kTopic1 = 0x800000, kTopic2 = 0x008000, kTopic3 = 0x008080, kMarker4 = 0x808000;
constexpr Color kLine = 0xFFE0C0, kRoundBack = 0x800080, kNameBack = 0xC0C0FF, kClueBack = 0xFFFF80;
constexpr Color kFinalNames = 0xFF8000;

// The nine subject names of the final round share this one look and differ only in position.
constexpr LabelInit name_label(std::string_view name, int left, int top) {
    return auto_sized(label(name, left, top, 75, 345, kFinalColor, times(15.75), Align::Left, {}, kFinalNames));
}

}  // namespace

// Of the labels, only the count prompt, the three count tiles and the three name prompts begin
// visible; every other label waits for a round to show it. The score plates start with the caption
// 0.
FrmGame::FrmGame(Game& game)
    : Screen("frmGame", kRound1Color),
      lblPNumber(*this, shown(label("lblPNumber", 2880, 1920, 3855, 855, kRound1Color, ms(13.5), Align::Center))),
      lbl1P(*this, shown(label("lbl1P", 3720, 2880, 555, 555, 0xFFC0C0, ms(24, true), Align::Center))),
      lbl2P(*this, shown(label("lbl2P", 4560, 2880, 555, 555, 0xC0FFFF, ms(24, true), Align::Center))),
      lbl3P(*this, shown(label("lbl3P", 5400, 2880, 555, 555, 0xFFC0FF, ms(24, true), Align::Center))),
      lblName1(*this, shown(label("lblName1", 4200, 120, 1215, 495, 0xFFFFC0, kDefaultFont, Align::Center,
                                  "Player 1, enter your name"))),
      lblName2(*this, shown(label("lblName2", 120, 2880, 1215, 495, 0xC0FFC0, kDefaultFont, Align::Center,
                                  "Player 2, type in your name"))),
      lblName3(*this, shown(label("lblName3", 8280, 2880, 1215, 495, 0xC0FFFF, kDefaultFont, Align::Center,
                                  "Player 3, give me your name"))),
      txtInput(*this, TextBoxInit{"txtInput", 3960, 3000, 1695, 495, kWindowBackground, kWindowText, kDefaultFont,
                                  Align::Left, true}),
      lblName10(*this, auto_sized(label("lblName10", 1035, 6120, 105, 360, kNameBack, times(15.75, true, true),
                                        Align::Center))),
      lblName20(*this, auto_sized(label("lblName20", 4755, 6120, 105, 360, kNameBack, times(15.75, true, true),
                                        Align::Center))),
      lblName30(*this, auto_sized(label("lblName30", 8475, 6120, 105, 360, kNameBack, times(15.75, true, true),
                                        Align::Center))),
      lblQ(*this, label("lblQ", 240, 6600, 1695, 495, kPlateRest, Font{kFaceArial, 20.25}, Align::Center, "0")),
      lblB(*this, label("lblB", 3960, 6600, 1695, 495, kPlateRest, Font{kFaceArial, 20.25}, Align::Center, "0")),
      lblP(*this, label("lblP", 7680, 6600, 1695, 495, kPlateRest, Font{kFaceArial, 20.25}, Align::Center, "0")),
      lblRound(*this,
               label("lblRound", 120, 120, 1455, 495, kRoundBack, ms(18, true, true), Align::Center, "Round", kWhite)),
      lblQNumber(*this, label("lblQNumber", 1560, 120, 615, 495, kRoundBack, ms(18, true), Align::Left, "0", kWhite)),
      lblTimer(*this, label("lblTimer", 8760, 120, 615, 495, kLine, ms(24), Align::Center, "0")),
      lblFor(*this, label("lblFor", 3960, 720, 1095, 495, kLine, ms(24), Align::Left, "For")),
      lblValue(*this, label("lblValue", 5040, 720, 1215, 495, kLine, ms(24), Align::Left, "0", 0x0000C0)),
      lblAPlayer(*this, wrapped(auto_sized(label("lblAPlayer", 1740, 1320, 6135, 360, 0x008000, ms(13.5), Align::Center,
                                                 {}, 0x80FFFF)))),
      lbl1(*this, label("lbl1", 3480, 2640, 615, 615, kTopic1, times(18), Align::Center, "1)", kWhite)),
      lbl2(*this, label("lbl2", 3480, 3360, 615, 615, kTopic2, times(18), Align::Center, "2)", kWhite)),
      lbl3(*this, label("lbl3", 3480, 4080, 615, 615, kTopic3, times(18), Align::Center, "3)", kWhite)),
      lblTopic1(*this, wrapped(label("lblTopic1", 4080, 2640, 2655, 615, kTopic1, times(12, false, true), Align::Left,
                                     {}, kWhite))),
      lblTopic2(*this, wrapped(label("lblTopic2", 4080, 3360, 2655, 615, kTopic2, times(12, false, true), Align::Left,
                                     {}, kWhite))),
      lblTopic3(*this, wrapped(label("lblTopic3", 4080, 4080, 2655, 615, kTopic3, times(12, false, true), Align::Left,
                                     {}, kWhite))),
      lblQuestion(*this, bordered(wrapped(label("lblQuestion", 1800, 1800, 6015, 735, 0xFFFFC0,
                                                Font{kFaceComic, 12, true}, Align::Center)))),
      lbl4(*this, label("lbl4", 3480, 4800, 615, 615, kMarker4, times(18), Align::Center, "4)", kWhite)),
      lblChoice1(*this,
                 wrapped(label("lblChoice1", 4200, 2640, 2655, 615, kChoiceYellow, times(12, true), Align::Left))),
      lblChoice2(*this,
                 wrapped(label("lblChoice2", 4200, 3360, 2655, 615, kChoiceYellow, times(12, true), Align::Left))),
      lblChoice3(*this,
                 wrapped(label("lblChoice3", 4200, 4080, 2655, 615, kChoiceYellow, times(12, true), Align::Left))),
      lblChoice4(*this,
                 wrapped(label("lblChoice4", 4200, 4800, 2655, 615, kChoiceYellow, times(12, true), Align::Left))),
      txtGAnswer(*this,
                 TextBoxInit{"txtGAnswer", 480, 2640, 8655, 420, kWhite, kWindowText, ms(13.5), Align::Center, false}),
      lblClue1(*this, wrapped(label("lblClue1", 3360, 3360, 3615, 675, kClueBack, ms(9.75), Align::Center))),
      lblClue2(*this, wrapped(label("lblClue2", 3360, 4200, 3615, 675, kClueBack, ms(9.75), Align::Center))),
      lblClue3(*this, wrapped(label("lblClue3", 3360, 5040, 3615, 675, kClueBack, ms(9.75), Align::Center, "Yo"))),
      lblVesk(*this, auto_sized(label("lblVesk", 4800, 2760, 195, 540, kFinalColor, times(20.25, true), Align::Center,
                                      {}, kPlateRest))),
      lblCA(*this, name_label("lblCA", 1440, 840)),
      lblCB(*this, name_label("lblCB", 4800, 720)),
      lblCC(*this, name_label("lblCC", 7560, 720)),
      lblCD(*this, name_label("lblCD", 2160, 3360)),
      lblCE(*this, name_label("lblCE", 7560, 3000)),
      lblCF(*this, name_label("lblCF", 4680, 4320)),
      lblCG(*this, name_label("lblCG", 2400, 4800)),
      lblCH(*this, name_label("lblCH", 5400, 5640)),
      lblCI(*this, name_label("lblCI", 7800, 5040)),
      lblCheckpoint(*this, label("lblCheckpoint", 5880, 6720, 975, 375, kWindowBackground, kDefaultFont, Align::Left)),
      lblr(*this, label("lblr", 6960, 6720, 375, 375, kWindowBackground, kDefaultFont, Align::Left, "0")),
      lblG(*this, label("lblG", 7440, 6720, 255, 375, kWindowBackground, kDefaultFont, Align::Left, "0")),
      tmrQList(*this, "tmrQList", 1, true, TimerRole::Poll),
      tmrQNumber(*this, "tmrQNumber", 5, true, TimerRole::Poll),
      tmrTimer(*this, "tmrTimer", 1000, false),
      tmrPost(*this, "tmrPost", 1500, false),
      tmrGAnswer(*this, "tmrGAnswer", 7000, false),
      tmrMonColor(*this, "tmrMonColor", 2000, false),
      tmrName1(*this, "tmrName1", 10, false),
      tmrName2(*this, "tmrName2", 10, false),
      tmrName3(*this, "tmrName3", 10, false),
      tmrP1Anim(*this, "tmrP1Anim", 10, false),
      tmrP2Anim(*this, "tmrP2Anim", 10, false),
      tmrP3Anim(*this, "tmrP3Anim", 10, false),
      game_(game) {
    // Wiring comes last, once every control the handlers refer to has been built.
    wire();
}

namespace {

// A 1-based lookup: any number outside 1 to N gives null, which callers such as
// announce_correct_choice and name_on_show use as their stop.
template <std::size_t N>
Label* nth(const std::array<Label*, N>& labels, int n) {
    return n >= 1 && n <= static_cast<int>(N) ? labels[static_cast<std::size_t>(n - 1)] : nullptr;
}

}  // namespace

// The buzz keys are lower-case q, b and p for seats 1 to 3; any other key, upper case included,
// gives 0.
int FrmGame::buzzer(char16_t key) {
    switch (key) {
        case u'q': return 1;
        case u'b': return 2;
        case u'p': return 3;
        default: return 0;
    }
}

// The inverse of buzzer: seats 1 to 3 give q, b and p, and any other seat gives 0.
char16_t FrmGame::plate_key(int player) {
    switch (player) {
        case 1: return u'q';
        case 2: return u'b';
        case 3: return u'p';
        default: return 0;
    }
}

// Seat 1 is the left plate lblQ, seat 2 the middle lblB and seat 3 the right lblP, each under the
// name plate at the same place.
Label* FrmGame::score_plate(int player) { return nth(std::array{&lblQ, &lblB, &lblP}, player); }
Label* FrmGame::name_plate(int player) { return nth(std::array{&lblName10, &lblName20, &lblName30}, player); }
Label* FrmGame::choice(int n) { return nth(std::array{&lblChoice1, &lblChoice2, &lblChoice3, &lblChoice4}, n); }
Label* FrmGame::subject_name(int n) {
    return nth(std::array{&lblCA, &lblCB, &lblCC, &lblCD, &lblCE, &lblCF, &lblCG, &lblCH, &lblCI}, n);
}
// The const lookups reuse the non-const ones; the lookups only pick out member labels and change
// nothing on the board.
const Label* FrmGame::score_plate(int player) const { return const_cast<FrmGame*>(this)->score_plate(player); }
const Label* FrmGame::name_plate(int player) const { return const_cast<FrmGame*>(this)->name_plate(player); }
const Label* FrmGame::choice(int n) const { return const_cast<FrmGame*>(this)->choice(n); }
const Label* FrmGame::subject_name(int n) const { return const_cast<FrmGame*>(this)->subject_name(n); }

// Outside the final round the loop never runs and null is returned. Inside it, the
// highest-numbered visible subject name is the one returned.
const Label* FrmGame::name_on_show() const {
    const Label* shown = nullptr;
    for (int n = 1; final_round() && subject_name(n) != nullptr; ++n) {
        if (subject_name(n)->visible()) {
            shown = subject_name(n);
        }
    }
    return shown;
}

// Non-zero only while a name is being typed: the Name state with txtInput up. Then intPlayer is
// mapped to its plate by plate_of_player.
int FrmGame::plate_being_named() const {
    return state_is(state::Name) && txtInput.visible() ? plate_of_player(intPlayer, intPlayers) : 0;
}

// True only in the final round, once the count of targets passes kFinishedTargetsBeforeEnd;
// announce_game_over waits for this.
bool FrmGame::over() const { return final_round() && lblQNumber.number() > kFinishedTargetsBeforeEnd; }

// The board's event table: every event goes to the handler named after its
// control and event.
void FrmGame::wire() {
    on_key_press = [this](char16_t key) { Form_KeyPress(key); };
    on_unload = [this] { Form_Unload(); };
    lblCheckpoint.on_change = [this] { lblCheckpoint_Change(); };
    lblName10.on_change = [this] { lblName10_Change(); };
    lblName20.on_change = [this] { lblName20_Change(); };
    lblName30.on_change = [this] { lblName30_Change(); };
    lblQ.on_change = [this] { lblQ_Change(); };
    lblB.on_change = [this] { lblB_Change(); };
    lblP.on_change = [this] { lblP_Change(); };
    txtInput.on_key_down = [this](int key, int shift) { txtInput_KeyDown(key, shift); };
    txtGAnswer.on_key_down = [this](int key, int shift) { txtGAnswer_KeyDown(key, shift); };
    tmrQList.on_tick = [this] { tmrQList_Timer(); };
    tmrQNumber.on_tick = [this] { tmrQNumber_Timer(); };
    // tmrMonColor is the flash every scoring path starts; final_buzz shortens it from the 2000 ms
    // set here to 1000 ms.
    tmrMonColor.on_tick = [this] { tmrMonColor_Timer(); };
    tmrTimer.on_tick = [this] { tmrTimer_Timer(); };
    tmrGAnswer.on_tick = [this] { tmrGAnswer_Timer(); };
    // At the 1500 ms given above, eight tmrPost ticks per target make twelve seconds for each
    // final-round target, as long as the interval is left as built.
    tmrPost.on_tick = [this] { tmrPost_Timer(); };
    tmrName1.on_tick = [this] { tmrName1_Timer(); };
    tmrName2.on_tick = [this] { tmrName2_Timer(); };
    tmrName3.on_tick = [this] { tmrName3_Timer(); };
    tmrP1Anim.on_tick = [this] { tmrP1Anim_Timer(); };
    tmrP2Anim.on_tick = [this] { tmrP2Anim_Timer(); };
    tmrP3Anim.on_tick = [this] { tmrP3Anim_Timer(); };
}

}  // namespace qf
