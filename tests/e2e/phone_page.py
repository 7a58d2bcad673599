"""The phone page alone in headless Chromium with touch emulation: the page's socket is a stand-in the test
drives, so each board the game might send is shown at will and every message the page sends is seen.

  phone_page.py WEB_DIR                 checks the page; status 0 when every check holds
  phone_page.py WEB_DIR --ghosts        prints the ghost-tap table: how long Buzz was held, answers sent
  phone_page.py WEB_DIR --shots DIR     also saves the docs' screenshots at 390x844 and 844x390 into DIR
"""

import copy
import json
import pathlib
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

WAIT_S = 10
CODE = "room-code-for-tests"

# Replaces the page's WebSocket before its script runs: the test delivers messages with fakeSocket.receive,
# closes with fakeSocket.closeWith, and reads window.sentByPage. With window.answerUnderFinger set, the
# game's reply to a buzz comes 10 ms later, while the finger is still down.
FAKE_SOCKET = """
window.sentByPage = [];
window.answerUnderFinger = null;
// Every click the page sees, wherever it lands: the end of a touch has been dealt with once it is counted.
window.clicks = 0;
window.addEventListener("click", () => { window.clicks++; }, true);
class FakeSocket {
  constructor(url) {
    this.url = url;
    this.readyState = 0;
    window.fakeSocket = this;
    window.socketsOpened = (window.socketsOpened || 0) + 1;
    setTimeout(() => { this.readyState = 1; if (this.onopen) { this.onopen({}); } }, 0);
  }
  send(data) {
    window.sentByPage.push(data);
    const m = JSON.parse(data);
    if (m.type === "buzz" && window.answerUnderFinger) {
      const reply = window.answerUnderFinger;
      setTimeout(() => this.receive(reply), 10);
    }
  }
  close() {}
  receive(m) { if (this.onmessage) { this.onmessage({ data: JSON.stringify(m) }); } }
  closeWith(code, reason) {
    this.readyState = 3;
    if (this.onclose) { this.onclose({ code: code, reason: reason }); }
  }
}
FakeSocket.CONNECTING = 0; FakeSocket.OPEN = 1; FakeSocket.CLOSING = 2; FakeSocket.CLOSED = 3;
window.WebSocket = FakeSocket;
"""

SECRET = "0123456789abcdef0123456789abcdef"


def plate(seat, name="", score="0", in_play=True, taken=False):
    return {"seat": seat, "in_play": in_play, "taken": taken, "name": name, "score": score}


BASE = {
    "type": "board", "phase": "waiting", "players": 2, "question_number": 1,
    "plates": [plate("left", "Ann", "1200", taken=True), plate("middle", in_play=False),
               plate("right", "Rosencrantz & Guildenstern", "800", taken=True)],
    "topics": ["", "", ""], "question": "", "choices": ["", "", "", ""], "value": "", "timer": "",
    "turn": None, "prompt": "", "message": "", "flash": "", "gibberish": False, "clues": [],
    "result": None, "standings": None,
}


def board(**changes):
    view = copy.deepcopy(BASE)
    view.update(changes)
    return view


QUESTION = board(phase="question", question="Which planet is known as the red one?", value="1000", timer="12",
                 choices=["Venus", "Mars", "Jupiter", "Saturn"])
ANSWER = board(phase="answer", question=QUESTION["question"], value="1000", timer="6", choices=QUESTION["choices"],
               turn="left", prompt="Answer Ann")
TOPICS = board(phase="topics", topics=["Shakespeare's Sonnets", "Planets", "Kitchen Science"],
               prompt="Rosencrantz & Guildenstern, choose a topic")
RESULT = board(phase="message", message="CORRECT!", turn="left", question=QUESTION["question"],
               plates=[plate("left", "Ann", "2200", taken=True), plate("middle", in_play=False),
                       plate("right", "Rosencrantz & Guildenstern", "800", taken=True)],
               result={"seat": "left", "right": True, "points": 1000, "answer": "Mars"})
CLUES = board(phase="question", gibberish=True, question_number=3,
              question="Thy sealing doth the grandsire tread amiss",
              clues=["It is said by a ghost.", "It is about time.", "It comes from a tragedy."],
              value="2700", timer="25")
STANDINGS = board(phase="message", question_number=15, message="Ann WINS!  You earned 18800 points.",
                  plates=[plate("left", "Ann", "18800", taken=True), plate("middle", in_play=False),
                          plate("right", "Rosencrantz & Guildenstern", "9100", taken=True)],
                  standings={"plates": [{"seat": "left", "name": "Ann", "score": "18800"},
                                        {"seat": "right", "name": "Rosencrantz & Guildenstern", "score": "9100"}],
                             "winners": ["left"]})
COUNT = board(phase="count", players=0, question_number=0,
              plates=[plate(s, in_play=False) for s in ("left", "middle", "right")])
NAMING = board(phase="name", question_number=0, turn="left",
               plates=[plate("left", taken=True), plate("middle", in_play=False), plate("right", taken=True)])
BOXED = dict(RESULT, box=5, about="left")
WINNER_BOX = dict(STANDINGS, box=31, about=None)


class Page:
    def __init__(self, web, width, height):
        options = webdriver.ChromeOptions()
        for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                    "--no-first-run", "--disable-extensions", "--disable-background-networking",
                    "--disable-component-update", "--disable-sync",
                    "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1",
                    "--allow-file-access-from-files", f"--window-size={width},{height}"):
            options.add_argument(arg)
        options.binary_location = "/usr/bin/chromium"
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.url = pathlib.Path(web).resolve().joinpath("index.html").as_uri() + "#" + CODE
        self.resize(width, height)
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FAKE_SOCKET})

    def resize(self, width, height):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": True})

    def open(self, seat="left"):
        """A fresh page with nothing stored, seated on `seat` (None: no seat)."""
        self.driver.get(self.url)
        self.js("localStorage.clear()")
        self.driver.refresh()
        self.until(lambda: self.js("return !!(window.fakeSocket && window.fakeSocket.readyState === 1)"), "no socket")
        if seat:
            self.receive({"type": "seated", "seat": seat, "secret": SECRET})
        self.receive(BASE)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def receive(self, message):
        self.js("window.fakeSocket.receive(arguments[0])", message)

    def sent(self, kind):
        return [m for m in map(json.loads, self.js("return window.sentByPage")) if m["type"] == kind]

    def until(self, test, why):
        deadline = time.monotonic() + WAIT_S
        while time.monotonic() < deadline:
            if test():
                return
            time.sleep(0.02)
        raise AssertionError(why)

    def shown(self, section):
        return self.driver.find_element(By.ID, section).is_displayed()

    def text(self, element_id):
        return self.driver.find_element(By.ID, element_id).text

    def control(self, section, name):
        """The shown control in #section whose accessible name starts with name, as a screen reader finds it."""
        for element in self.driver.find_elements(By.CSS_SELECTOR, f"#{section} button, #{section} input"):
            label = element.accessible_name
            if element.is_displayed() and (label == name or label.startswith(name + " ")):
                return element
        return None

    def centre(self, element):
        r = self.js("const r = arguments[0].getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2];",
                    element)
        return {"x": r[0], "y": r[1]}

    def tap(self, point, hold_s, while_down=None):
        """A finger down at point for hold_s (and until while_down holds, if given), then up; returns once the
        page has seen the click it makes."""
        clicks = self.js("return window.clicks")
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
        time.sleep(hold_s)
        if while_down:
            self.until(while_down, "nothing came under the finger")
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        self.until(lambda: self.js("return window.clicks") > clicks, "the touch made no click")

    def fits(self, *element_ids):
        """Each element lies wholly inside the viewport, and the page does not scroll either way."""
        return self.js("""
            const out = [];
            for (const id of arguments[0]) {
              const r = document.getElementById(id).getBoundingClientRect();
              if (r.top < 0 || r.left < 0 || r.bottom > innerHeight + 0.5 || r.right > innerWidth + 0.5) { out.push(id); }
            }
            const d = document.documentElement;
            if (d.scrollWidth > innerWidth || d.scrollHeight > innerHeight) { out.push("page scrolls"); }
            return out;""", list(element_ids))

    def wrapping(self, selector):
        """How often the text of selector breaks inside a word, and whether it lies in view without scrolling."""
        return self.js("""
            const element = document.querySelector(arguments[0]);
            const text = element.firstChild; const range = document.createRange(); const tops = [];
            for (let i = 0; i < text.length; i++) {
              range.setStart(text, i); range.setEnd(text, i + 1); tops.push(range.getBoundingClientRect().top);
            }
            let broken = 0;
            for (let i = 1; i < text.length; i++) {
              if (tops[i] > tops[i - 1] + 1 && text.data[i - 1] !== ' ' && text.data[i] !== ' ') { broken++; }
            }
            const r = element.getBoundingClientRect();
            const d = document.documentElement;
            return [broken, r.left >= 0 && r.right <= innerWidth && d.scrollWidth <= innerWidth];""", selector)

    def quit(self):
        self.driver.quit()


def ghost_answers(page, hold_ms):
    """Buzz held hold_ms while the four answers replace it under the finger: the answers the page sends."""
    page.open()
    # The finger goes where an answer will stand, on Buzz: answer 4 if Buzz covers it, else the lowest one.
    page.receive(ANSWER)
    page.until(lambda: page.shown("answers"), "no answers")
    spots = [page.centre(page.control("answers", str(n))) for n in (4, 3, 2, 1)]
    page.receive(QUESTION)
    page.until(lambda: page.shown("buzz"), "no Buzz")
    on_buzz = [s for s in spots if page.js("return document.elementFromPoint(arguments[0], arguments[1]).id",
                                           s["x"], s["y"]) == "buzz-button"]
    finger = on_buzz[0] if on_buzz else page.centre(page.driver.find_element(By.ID, "buzz-button"))
    page.js("window.answerUnderFinger = arguments[0]; window.sentByPage = [];", ANSWER)
    page.tap(finger, hold_ms / 1000, while_down=lambda: page.shown("answers"))
    return len(page.sent("buzz")), len(page.sent("answer"))


def fresh_tap_answers(page):
    """A tap on answer 2 right after: the answers the page sends for it."""
    before = len(page.sent("answer"))
    page.tap(page.centre(page.control("answers", "2")), 0.05)
    return page.sent("answer")[before:]


def check(page, failures, condition, what):
    print(("ok: " if condition else "FAIL: ") + what, flush=True)
    if not condition:
        failures.append(what)


def checks(web, shots):
    failures = []
    page = Page(web, 390, 844)
    try:
        for hold in (60, 180, 320):
            buzzes, answers = ghost_answers(page, hold)
            check(page, failures, buzzes == 1 and answers == 0,
                  f"Buzz held {hold} ms under the coming answers: {buzzes} buzz, {answers} answers sent")
            sent = fresh_tap_answers(page)
            check(page, failures, sent == [{"type": "answer", "n": 2}], f"a fresh tap on answer 2 then sends {sent}")

        # Keyboard and switch users: Enter on an answer is a click with no pointer, and counts.
        page.open()
        page.receive(ANSWER)
        page.until(lambda: page.shown("answers"), "no answers")
        page.control("answers", "3").send_keys(Keys.ENTER)
        page.until(lambda: page.sent("answer"), "Enter on answer 3 sent nothing")
        check(page, failures, page.sent("answer") == [{"type": "answer", "n": 3}], "Enter on answer 3 answers 3")

        # Each control is named by its visible text, the number or seat first.
        names = [page.control("answers", str(n)).accessible_name for n in range(1, 5)]
        check(page, failures, names == ["1 Venus", "2 Mars", "3 Jupiter", "4 Saturn"], f"answers are named {names}")
        page.receive(TOPICS)
        page.until(lambda: page.shown("topics"), "no topics")
        name = page.control("topics", "2").accessible_name
        check(page, failures, name == "2 Planets", f"topic 2 is named '{name}'")
        check(page, failures, "Rosencrantz & Guildenstern, choose a topic" in page.text("status"),
              f"the topic prompt is the board's: '{page.text('status')}'")

        # The typed line goes as typed.
        line = page.driver.find_element(By.ID, "line")
        attributes = {a: line.get_dom_attribute(a) for a in ("autocapitalize", "autocorrect", "spellcheck")}
        check(page, failures, attributes["autocapitalize"] in ("off", "none") and attributes["autocorrect"] == "off"
              and attributes["spellcheck"] == "false", f"the line field changes nothing typed: {attributes}")
        # The field holds what the game takes: 400 bytes of UTF-8, cut between characters, not 400 characters.
        page.js("const f = document.getElementById('line'); f.value = 'a' + 'é'.repeat(300);"
                " f.dispatchEvent(new Event('input'));")
        kept = page.js("return document.getElementById('line').value;")
        check(page, failures, kept == "a" + "é" * 199, f"the line field keeps {len(kept.encode())} bytes")

        # What every phone is told: the turn, a result, the clues, checking, the standings.
        page.receive(ANSWER)
        page.open("right")
        page.receive(ANSWER)
        page.until(lambda: "Ann is answering" in page.text("prompt"), "the other phone is not told whose turn it is")
        check(page, failures, not page.shown("answers") and "1000 points · 6 s" in page.text("meta"),
              f"the other phone sees value and countdown, no answers: '{page.text('meta')}'")
        page.receive(RESULT)
        check(page, failures, page.text("result") == "Ann was right: +1000. The answer: Mars",
              f"the other phone sees whose result: '{page.text('result')}'")
        page.open("left")
        page.receive(RESULT)
        check(page, failures, page.text("result") == "Right! +1000 for you. The answer: Mars",
              f"the player sees their own result: '{page.text('result')}'")
        page.receive(CLUES)
        clues = [li.text for li in page.driver.find_elements(By.CSS_SELECTOR, "#clues li")]
        check(page, failures, clues == CLUES["clues"] and page.shown("buzz"), f"the clues are shown: {clues}")
        page.receive(board(phase="checking", gibberish=True, question=CLUES["question"], turn="left"))
        check(page, failures, page.text("prompt") == "Checking your line…" and not page.shown("buzz"),
              f"after a line is sent: '{page.text('prompt')}', no Buzz")
        # A game stopped before its end leaves the scores as they stood, and names no winner.
        page.receive(RESULT)
        page.js("window.fakeSocket.closeWith(1001, 'The game has ended.')")
        ranks = [li.text for li in page.driver.find_elements(By.CSS_SELECTOR, "#ranks li")]
        check(page, failures, page.shown("standings") and page.text("winner") == "" and
              ranks == ["Ann: 2200", "Rosencrantz & Guildenstern: 800"] and page.text("status") == "The game has ended.",
              f"a stopped game leaves the scores: '{page.text('winner')}' {ranks} '{page.text('status')}'")
        page.open("left")
        page.receive(STANDINGS)
        page.js("window.fakeSocket.closeWith(1001, 'The game has ended.')")
        ranks = [li.text for li in page.driver.find_elements(By.CSS_SELECTOR, "#ranks li")]
        check(page, failures, page.shown("standings") and page.text("winner") == "You win!" and
              ranks == ["Ann: 18800", "Rosencrantz & Guildenstern: 9100"] and "WINS" not in page.text("status"),
              f"the winner keeps the standings after the end: '{page.text('winner')}' {ranks}")
        page.open("right")
        page.receive(STANDINGS)
        check(page, failures, page.text("winner") == "Ann wins!" and "You earned" not in page.driver.page_source,
              f"the loser is not told the winner's box: '{page.text('winner')}'")

        # Seats: none before the players are counted; a refusal keeps the secret; the host's freeing clears it.
        page.open(None)
        page.receive(board(players=0, plates=[plate(s, in_play=False) for s in ("left", "middle", "right")]))
        check(page, failures, not page.shown("seats"), "no seat buttons before the players are counted")
        page.receive(board(plates=[plate("left", "Ann"), plate("middle", in_play=False), plate("right", "Bob")]))
        check(page, failures, page.shown("seats") and page.control("seats", "Left") is not None,
              "seat buttons once there are seats")
        page.js("localStorage.setItem(arguments[0], arguments[1])", "quillfray-seat-" + CODE,
                json.dumps({"seat": "left", "secret": SECRET}))
        page.receive({"type": "refused", "reason": "seat_taken", "text": "Another phone holds that seat."})
        kept = page.js("return localStorage.getItem(arguments[0])", "quillfray-seat-" + CODE)
        check(page, failures, kept is not None and SECRET in kept, "a refused seat keeps the stored secret")
        page.receive(BASE)
        check(page, failures, "full" in page.text("status") and not page.shown("seats") and page.shown("board"),
              f"a phone without a seat in a full game watches: '{page.text('status')}'")
        page.js("window.fakeSocket.closeWith(4010, 'The host freed your seat.')")
        page.until(lambda: page.js("return window.socketsOpened") == 2, "no new connection after the seat was freed")
        gone = page.js("return localStorage.getItem(arguments[0])", "quillfray-seat-" + CODE)
        check(page, failures, gone is None, "a seat freed by the host forgets its secret and joins again")

        # Nobody at the keyboard: any phone counts, the plate asked names itself, a seated phone closes a box.
        page.open(None)
        page.receive(COUNT)
        page.until(lambda: page.shown("count"), "no count before the players are counted")
        names = [page.control("count", n).accessible_name for n in ("1", "2", "3")]
        check(page, failures, names == ["1 player", "2 players", "3 players"], f"the count is offered: {names}")
        page.tap(page.centre(page.control("count", "2")), 0.05)
        check(page, failures, page.sent("count") == [{"type": "count", "players": 2}],
              f"a tap on 2 players counts two: {page.sent('count')}")
        page.open("left")
        page.receive(NAMING)
        page.until(lambda: page.shown("naming"), "the plate asked is not offered its name")
        field = page.control("naming", "Your name")
        check(page, failures, field is not None and page.control("naming", "OK") is not None,
              "the plate asked gets the field 'Your name' and OK")
        field.send_keys("Ann", Keys.ENTER)
        page.until(lambda: page.sent("name"), "Enter in the name field sent nothing")
        check(page, failures, page.sent("name") == [{"type": "name", "text": "Ann"}],
              f"Enter in the field sends the name: {page.sent('name')}")
        page.open("right")
        page.receive(NAMING)
        check(page, failures, not page.shown("naming") and "Left is typing a name" in page.text("waiting"),
              f"another plate's phone waits: '{page.text('waiting')}'")
        page.receive(BOXED)
        page.until(lambda: page.shown("box"), "no box on a seated phone")
        check(page, failures, page.text("box-text") == "For Ann: “CORRECT!”" and page.text("result") ==
              "Ann was right: +1000. The answer: Mars", f"another phone is told whom the box is about: "
              f"'{page.text('box-text')}', '{page.text('result')}'")
        page.tap(page.centre(page.control("box", "OK")), 0.05)
        check(page, failures, page.sent("ok") == [{"type": "ok", "box": 5}], f"OK names its box: {page.sent('ok')}")
        page.open("left")
        page.receive(BOXED)
        page.until(lambda: page.shown("box"), "no box on the player's phone")
        check(page, failures, page.text("box-text") == "For you: “CORRECT!”", f"'{page.text('box-text')}'")
        page.open(None)
        page.receive(BOXED)
        check(page, failures, not page.shown("box"), "a phone without a seat closes no box")
        page.open("right")
        page.receive(WINNER_BOX)
        page.until(lambda: page.shown("box"), "no winner box")
        check(page, failures, page.shown("standings") and page.text("box-text").startswith("On the board: “Ann WINS!"),
              f"the winner's box beside the standings: '{page.text('box-text')}'")
        page.js("window.fakeSocket.closeWith(1001, 'The game has ended.')")
        check(page, failures, page.shown("standings") and not page.shown("box"),
              "after the end the standings stay and the box goes")

        # Layout: a long name wraps at its spaces at 320x568; sideways, Buzz and the four answers fit.
        page.resize(320, 568)
        page.open("right")
        page.receive(QUESTION)
        wrapped = page.wrapping("#my-name")
        check(page, failures, wrapped == [0, True], f"the long name in the header stays in view at 320x568, "
              f"unbroken inside its words: mid-word breaks, in view {wrapped}")
        page.open(None)
        page.receive(board(plates=[plate("left", "Ann"), plate("middle", "Rosencrantz & Guildenstern"),
                                   plate("right", "Bob")], players=3))
        wrapped = page.wrapping("[data-seat=middle] small")
        check(page, failures, wrapped == [0, True], f"the long name on a seat breaks only at spaces at 320x568: "
              f"mid-word breaks, in view {wrapped}")
        page.resize(844, 390)
        page.open("left")
        page.receive(QUESTION)
        page.until(lambda: page.shown("buzz"), "no Buzz")
        outside = page.fits("buzz-button", "question")
        check(page, failures, outside == [], f"sideways, Buzz fits without scrolling: {outside or 'all in view'}")
        page.receive(ANSWER)
        outside = page.fits("answers", "question")
        check(page, failures, outside == [], f"sideways, the four answers fit: {outside or 'all in view'}")
        for view, seat, ids in ((COUNT, None, ("count",)), (NAMING, "left", ("naming",)), (BOXED, "right", ("box",)),
                                (WINNER_BOX, "left", ("box", "standings"))):
            page.open(seat)
            page.receive(view)
            page.until(lambda: page.shown(ids[0]), f"no #{ids[0]}")
            outside = page.fits(*ids)
            check(page, failures, outside == [], f"sideways, {' and '.join(ids)} fit: {outside or 'all in view'}")

        if shots:
            save_shots(page, pathlib.Path(shots))
    finally:
        page.quit()
    print(f"{len(failures)} failed" if failures else "every check holds", flush=True)
    return 1 if failures else 0


def save_shots(page, where):
    where.mkdir(parents=True, exist_ok=True)
    scenes = [("turn", "left", ANSWER), ("result", "right", RESULT), ("clues", "left", CLUES),
              ("standings", "left", STANDINGS), ("count", None, COUNT), ("name", "left", NAMING),
              ("box", "right", BOXED), ("winner-box", "left", WINNER_BOX)]
    for width, height in ((390, 844), (844, 390)):
        page.resize(width, height)
        for name, seat, view in scenes:
            page.open(seat)
            page.receive(view)
            time.sleep(0.2)
            path = where / f"phone-{name}-{width}x{height}.png"
            page.driver.save_screenshot(str(path))
            print(f"saved {path}", flush=True)


def ghost_table(web):
    page = Page(web, 390, 844)
    try:
        print("hold ms  buzzes  answers sent")
        for hold in (30, 60, 120, 180, 250, 320, 450):
            buzzes, answers = ghost_answers(page, hold)
            print(f"{hold:7d}  {buzzes:6d}  {answers:12d}", flush=True)
    finally:
        page.quit()
    return 0


def main():
    web = sys.argv[1]
    if "--ghosts" in sys.argv:
        return ghost_table(web)
    shots = sys.argv[sys.argv.index("--shots") + 1] if "--shots" in sys.argv else None
    return checks(web, shots)


if __name__ == "__main__":
    sys.exit(main())
