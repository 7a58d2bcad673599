"use strict";
// The phone page: a seat, then the control the game wants from this player now, and what happened to
// whom. Every tap is checked again by the game; the page only offers what counts.
(function () {
  const code = location.hash.slice(1);
  const storeKey = "quillfray-seat-" + code;
  const $ = (id) => document.getElementById(id);
  const sections = ["count", "seats", "board", "topics", "buzz", "answers", "typing", "naming", "box", "waiting",
    "standings"];
  const retryMs = 1000;
  const retries = 30;
  // The host freed this phone's seat at the computer: its secret is worth nothing any more.
  const seatFreed = 4010;
  const doing = {
    count: "",
    name: "",
    setup: "The players are being named.",
    cards: "Look at the board.",
    topics: "Pick a topic.",
    question: "The question is on the board.",
    answer: "",
    typing: "",
    checking: "",
    final: "Buzz when the name fits.",
    message: "",
    waiting: "The next part is on its way…",
  };

  let socket = null;
  let seat = null;
  let view = null;
  let failed = 0;

  // The page's clock, in whole microseconds: performance.now() and every event's timeStamp share its timeline.
  const micros = (ms) => Math.round(ms * 1000);

  function status(text) { $("status").textContent = text; }
  function show(names) {
    for (const s of sections) { $(s).hidden = !names.includes(s); }
  }
  function send(message) {
    if (socket && socket.readyState === WebSocket.OPEN) {
      $("refused").textContent = "";
      socket.send(JSON.stringify(message));
    }
  }
  function stored() {
    try { return JSON.parse(localStorage.getItem(storeKey)); } catch (e) { return null; }
  }
  function store(value) {
    try {
      if (value) { localStorage.setItem(storeKey, JSON.stringify(value)); } else { localStorage.removeItem(storeKey); }
    } catch (e) { /* private mode: the seat is not kept over a reload */ }
  }
  function plateOf(name) {
    return view && name ? view.plates.find((p) => p.seat === name) : null;
  }
  function seatTitle(name) { return name.charAt(0).toUpperCase() + name.slice(1); }
  function nameOf(name) {
    const plate = plateOf(name);
    return plate && plate.name ? plate.name : seatTitle(name);
  }
  function signed(points) { return (points < 0 ? "−" : "+") + Math.abs(points); }
  function list(names) {
    return names.length < 2 ? names.join("") : names.slice(0, -1).join(", ") + " and " + names[names.length - 1];
  }

  function resultText(r) {
    const answer = r.answer ? " The answer: " + r.answer : "";
    if (r.seat === seat) {
      return (r.right ? "Right! " : "Wrong: ") + signed(r.points) + " for you." + answer;
    }
    return nameOf(r.seat) + (r.right ? " was right: " : " was wrong: ") + signed(r.points) + "." + answer;
  }

  // What the board is doing, for every phone, seated or not.
  function happenings() {
    const v = view;
    $("question").textContent = v.question;
    const clues = $("clues");
    clues.replaceChildren(...(v.clues || []).map((c) => {
      const li = document.createElement("li");
      li.textContent = c;
      return li;
    }));
    $("flash").textContent = v.phase === "final" ? v.flash : "";
    const meta = [];
    if (v.value) { meta.push(v.value + " points"); }
    if (v.timer && v.timer !== "0") { meta.push(v.timer + " s"); }
    $("meta").textContent = meta.join(" · ");
    let prompt = v.phase === "message" ? "" : v.prompt;
    if (v.turn && v.phase !== "answer" && v.phase !== "typing" && v.phase !== "checking") {
      // The turn is over; the board's prompt still names its holder until the box is closed.
    } else if (v.turn && v.turn !== seat) {
      prompt = v.phase === "checking" ? nameOf(v.turn) + " sent a line: checking…" : nameOf(v.turn) + " is answering…";
    } else if (v.turn && v.phase === "checking") {
      prompt = "Checking your line…";
    }
    $("prompt").textContent = v.phase === "topics" ? "" : prompt;
    $("result").textContent = v.result ? resultText(v.result) : "";
  }

  // The open box's text, and whom it is about when it is about one player.
  function boxText() {
    const v = view;
    const quoted = "“" + v.message + "”";
    if (!v.about) { return "On the board: " + quoted; }
    return (v.about === seat ? "For you: " : "For " + nameOf(v.about) + ": ") + quoted;
  }
  function offerBox() {
    $("box-text").textContent = boxText();
  }

  function standings() {
    const s = view.standings;
    const names = s.winners.map(nameOf);
    let headline;
    if (s.plates.length === 1) {
      headline = "Final score: " + s.plates[0].score + " points.";
    } else if (s.winners.length === 1) {
      headline = s.winners[0] === seat ? "You win!" : names[0] + " wins!";
    } else {
      headline = (s.winners.includes(seat) ? "You tied for the win: " : "A tie for the win: ") + list(names) + ".";
    }
    $("standings-title").textContent = "Final standings";
    $("winner").textContent = headline;
    $("ranks").replaceChildren(...s.plates.map((p) => {
      const li = document.createElement("li");
      li.textContent = (p.name || seatTitle(p.seat)) + ": " + p.score;
      if (s.winners.includes(p.seat)) { li.className = "won"; }
      if (p.seat === seat) { li.setAttribute("aria-current", "true"); }
      return li;
    }));
    status("The game is over.");
    const mine = seat ? plateOf(seat) : null;
    if (view.box && mine && mine.in_play) {
      offerBox();
      show(["standings", "box"]);
      return;
    }
    show(["standings"]);
  }

  function render() {
    if (!view) { return; }
    const mine = seat ? plateOf(seat) : null;
    $("me").hidden = !mine || !mine.in_play;
    if (mine) {
      $("my-name").textContent = nameOf(seat);
      $("my-score").textContent = mine.score;
    }
    if (view.standings) {
      standings();
      return;
    }
    happenings();
    // Nobody can sit before the count: every phone may give it.
    if (view.phase === "count") {
      status("How many players will play?");
      show(["count"]);
      return;
    }
    if (!mine || !mine.in_play) {
      const inPlay = view.plates.filter((p) => p.in_play);
      if (inPlay.length === 0) {
        status("Waiting for the players to be counted at the computer.");
        show([]);
        return;
      }
      if (inPlay.every((p) => p.taken)) {
        status("The game is full: you are watching.");
        show(["board"]);
        return;
      }
      for (const button of document.querySelectorAll(".seat")) {
        const plate = plateOf(button.dataset.seat);
        button.hidden = !plate.in_play;
        button.disabled = plate.taken;
        button.querySelector("small").textContent = plate.taken ? (plate.name + " (taken)") : plate.name;
      }
      status("Which plate is yours?");
      show(["seats"]);
      return;
    }
    const myTurn = view.turn === seat;
    if (view.box) {
      offerBox();
      status(view.about === seat ? "About you: close it when you have read it." : "Close it when you have read it.");
      show(view.phase === "setup" ? ["box"] : ["board", "box"]);
    } else if (view.phase === "name" && myTurn) {
      status("The board asks your name.");
      const wasNaming = !$("naming").hidden;
      show(["naming"]);
      if (!wasNaming) { $("name").value = ""; $("name").focus(); }
    } else if (view.phase === "name") {
      $("waiting").textContent = nameOf(view.turn) + " is typing a name…";
      status("Waiting…");
      show(["waiting"]);
    } else if (view.phase === "topics") {
      view.topics.forEach((t, i) => { document.querySelectorAll("#topics .choice span")[i].textContent = t; });
      status((view.prompt || "Pick a topic") + ". Any phone may pick.");
      show(["board", "topics"]);
    } else if (view.phase === "question" || view.phase === "final") {
      status(view.phase === "final" ? "Buzz when the name fits the description." : "Buzz if you know it!");
      show(["board", "buzz"]);
    } else if (view.phase === "answer" && myTurn) {
      view.choices.forEach((c, i) => { document.querySelectorAll("#answers .choice span")[i].textContent = c; });
      status("Your turn: pick your answer.");
      show(["board", "answers"]);
    } else if (view.phase === "typing" && myTurn) {
      status("Your turn: type the real line.");
      const wasTyping = !$("typing").hidden;
      show(["board", "typing"]);
      if (!wasTyping) { $("line").value = ""; $("line").focus(); }
    } else {
      const text = view.phase === "message" ? "On the board: “" + view.message + "”" : doing[view.phase] || "";
      $("waiting").textContent = text;
      status(myTurn ? "Over to you…" : "Waiting…");
      show(view.phase === "cards" || view.phase === "setup" ? ["waiting"] : ["board", "waiting"]);
    }
  }

  // A game stopped before its end names no winner: the scores as they stood, highest first.
  function scoresAtStop() {
    const plates = view.plates.filter((p) => p.in_play).sort((a, b) => Number(b.score) - Number(a.score));
    $("standings-title").textContent = "Scores when the game stopped";
    $("winner").textContent = "";
    $("ranks").replaceChildren(...plates.map((p) => {
      const li = document.createElement("li");
      li.textContent = nameOf(p.seat) + ": " + p.score;
      if (p.seat === seat) { li.setAttribute("aria-current", "true"); }
      return li;
    }));
    show(["standings"]);
  }

  function ended(reason, stopped) {
    // No box is left to close once the game has gone.
    if (view) { view.box = 0; }
    // The final standings stay on screen after the game has gone.
    if (view && view.standings) {
      standings();
      status(reason);
      return;
    }
    if (stopped && view && view.question_number >= 1) {
      scoresAtStop();
    } else {
      show([]);
    }
    status(reason);
  }

  function connect() {
    if (!code) {
      status("No room code: scan the code on the board again.");
      return;
    }
    socket = new WebSocket("ws://" + location.host + "/socket?room=" + encodeURIComponent(code));
    socket.onopen = () => {
      failed = 0;
      status("Connected.");
      const kept = stored();
      if (kept && kept.seat && kept.secret) {
        send({ type: "seat", seat: kept.seat, secret: kept.secret });
      }
    };
    socket.onmessage = (event) => {
      const received = micros(performance.now());
      let m;
      try { m = JSON.parse(event.data); } catch (e) { return; }
      if (m.type === "clock") {
        // The game measures this phone's clock against its own: answered at once, nothing shown.
        if (socket && socket.readyState === WebSocket.OPEN) {
          socket.send(JSON.stringify({ type: "clock", t0: m.t0, t1: received, t2: micros(performance.now()) }));
        }
        return;
      }
      if (m.type === "board") {
        view = m;
      } else if (m.type === "seated") {
        seat = m.seat;
        store({ seat: m.seat, secret: m.secret });
      } else if (m.type === "refused" && m.reason !== "bad_clock") {
        // The stored secret stays: the seat is this phone's until the host frees it.
        $("refused").textContent = m.text;
      }
      render();
    };
    socket.onclose = (event) => {
      socket = null;
      if (event.code === seatFreed) {
        seat = null;
        store(null);
        $("refused").textContent = event.reason || "The host freed your seat.";
        setTimeout(connect, 0);
        return;
      }
      // The game said why: a wrong code, another page, a flood, the end. Trying again would change nothing.
      if (event.code >= 4000 || event.code === 1001) {
        ended(event.reason || "The game closed the connection.", event.code === 1001);
        return;
      }
      // Back on a new connection, the stored secret takes the seat again.
      seat = null;
      if (++failed > retries) {
        ended("The game cannot be reached. Reload the page to try again.");
        return;
      }
      status("Connection lost: trying again…");
      setTimeout(connect, retryMs);
    };
  }

  // A control acts on a click only when the press began on it: a control that appears under a finger
  // ignores the end of the touch that was meant for what stood there before. A click with no pointer
  // (the keyboard, a switch device, a screen reader) has detail 0 and always counts.
  let pressedOn = null;
  document.addEventListener("pointerdown", (event) => {
    pressedOn = event.target instanceof Element ? event.target.closest("button") : null;
  }, true);
  document.addEventListener("click", () => { pressedOn = null; });
  function onTap(button, act) {
    button.addEventListener("click", (event) => {
      if (event.detail === 0 || pressedOn === button) { act(event); }
    });
  }

  for (const button of document.querySelectorAll(".seat")) {
    onTap(button, () => {
      const kept = stored();
      const message = { type: "seat", seat: button.dataset.seat };
      if (kept && kept.seat === button.dataset.seat && kept.secret) { message.secret = kept.secret; }
      send(message);
    });
  }
  for (const button of document.querySelectorAll("[data-count]")) {
    onTap(button, () => send({ type: "count", players: Number(button.dataset.count) }));
  }
  onTap($("box-ok"), () => { if (view && view.box) { send({ type: "ok", box: view.box }); } });
  $("name-ok").addEventListener("click", (event) => {
    if (event.detail !== 0 && pressedOn !== $("name-ok")) { event.preventDefault(); }
  });
  $("naming").addEventListener("submit", (event) => {
    event.preventDefault();
    send({ type: "name", text: $("name").value });
  });
  for (const button of document.querySelectorAll("[data-topic]")) {
    onTap(button, () => send({ type: "topic", n: Number(button.dataset.topic) }));
  }
  for (const button of document.querySelectorAll("[data-answer]")) {
    onTap(button, () => send({ type: "answer", n: Number(button.dataset.answer) }));
  }
  // A buzz is judged by the moment of the touch, so it goes at pointerdown with that event's time; the click
  // that follows on release is not a second buzz, and a click without a press on Buzz is no buzz at all
  // unless it comes from no pointer, when it buzzes at the click.
  const buzz = (event) => send({ type: "buzz", pressed: micros(event.timeStamp) });
  $("buzz-button").addEventListener("pointerdown", (event) => {
    if (event.button === 0) { buzz(event); }
  });
  $("buzz-button").addEventListener("click", (event) => {
    if (event.detail === 0) { buzz(event); }
  });
  // Enter in the field submits through a click with no pointer; a finger that lands on Send mid-touch does not.
  $("send").addEventListener("click", (event) => {
    if (event.detail !== 0 && pressedOn !== $("send")) { event.preventDefault(); }
  });
  $("typing").addEventListener("submit", (event) => {
    event.preventDefault();
    send({ type: "line", text: $("line").value });
  });
  // The game takes a line of at most this many bytes of UTF-8; maxlength would count characters instead.
  const maxLineBytes = 400;
  for (const field of [$("line"), $("name")]) {
    field.addEventListener("input", () => {
      const bytes = new TextEncoder().encode(field.value);
      if (bytes.length <= maxLineBytes) { return; }
      let cut = maxLineBytes;
      while (cut > 0 && (bytes[cut] & 0xC0) === 0x80) { cut--; }
      field.value = new TextDecoder().decode(bytes.slice(0, cut));
    });
  }
  window.addEventListener("hashchange", () => location.reload());
  connect();
})();
