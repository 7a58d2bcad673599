"use strict";
// The phone page: a seat, then the control the game wants from this player now. Every tap is checked
// again by the game; the page only offers what counts.
(function () {
  const code = location.hash.slice(1);
  const storeKey = "quillfray-seat-" + code;
  const $ = (id) => document.getElementById(id);
  const sections = ["seats", "board", "topics", "buzz", "answers", "typing", "waiting"];
  const retryMs = 1000;
  const retries = 30;
  const doing = {
    setup: "The players sit down at the keyboard.",
    cards: "Watch the board.",
    topics: "Pick a topic.",
    question: "The question is read.",
    answer: "",
    typing: "",
    final: "Buzz when the name fits.",
    message: "",
    waiting: "The board moves on…",
  };

  let socket = null;
  let seat = null;
  let view = null;
  let failed = 0;
  let final = false;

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
    return view ? view.plates.find((p) => p.seat === name) : null;
  }
  function seatTitle(name) { return name.charAt(0).toUpperCase() + name.slice(1); }

  function render() {
    if (!view) { return; }
    const mine = seat ? plateOf(seat) : null;
    $("me").hidden = !mine;
    if (mine) {
      $("my-name").textContent = mine.name || seatTitle(seat);
      $("my-score").textContent = mine.score;
    }
    if (!mine || !mine.in_play) {
      for (const button of document.querySelectorAll(".seat")) {
        const plate = plateOf(button.dataset.seat);
        button.hidden = !plate.in_play;
        button.disabled = plate.taken;
        button.querySelector("small").textContent = plate.taken ? (plate.name + " (taken)") : plate.name;
      }
      status(view.players ? "Which plate is yours?" : "Waiting for the players to be counted at the keyboard.");
      show(["seats"]);
      return;
    }
    $("question").textContent = view.question;
    $("flash").textContent = view.phase === "final" ? view.flash : "";
    $("prompt").textContent = view.prompt;
    const myTurn = view.turn === seat;
    if (view.phase === "topics") {
      view.topics.forEach((t, i) => { document.querySelectorAll("#topics .choice span")[i].textContent = t; });
      status("Any player may pick.");
      show(["topics"]);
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
      const text = view.phase === "message" ? view.message : (view.prompt && !myTurn ? view.prompt : doing[view.phase] || "");
      $("waiting").textContent = text;
      status("Waiting…");
      show(view.phase === "message" || view.phase === "cards" || view.phase === "setup" ? ["waiting"] : ["board", "waiting"]);
    }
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
        $("refused").textContent = m.text;
        if (!seat && (m.reason === "seat_taken" || m.reason === "not_in_play")) { store(null); }
      }
      render();
    };
    socket.onclose = (event) => {
      socket = null;
      // The game said why: a wrong code, another page, a flood, the end. Trying again would change nothing.
      if (event.code >= 4000 || event.code === 1001) {
        final = true;
        show([]);
        status(event.reason || "The game closed the connection.");
        return;
      }
      seat = null;
      if (++failed > retries) {
        show([]);
        status("The game cannot be reached. Reload the page to try again.");
        return;
      }
      status("Connection lost: trying again…");
      setTimeout(connect, retryMs);
    };
  }

  for (const button of document.querySelectorAll(".seat")) {
    button.addEventListener("click", () => {
      const kept = stored();
      const message = { type: "seat", seat: button.dataset.seat };
      if (kept && kept.seat === button.dataset.seat && kept.secret) { message.secret = kept.secret; }
      send(message);
    });
  }
  for (const button of document.querySelectorAll("[data-topic]")) {
    button.addEventListener("click", () => send({ type: "topic", n: Number(button.dataset.topic) }));
  }
  for (const button of document.querySelectorAll("[data-answer]")) {
    button.addEventListener("click", () => send({ type: "answer", n: Number(button.dataset.answer) }));
  }
  // A buzz is judged by the moment of the touch, so it goes at pointerdown with that event's time; the click
  // that follows on release is not a second buzz. A click with no touch before it (the keyboard, a switch
  // device, a screen reader) buzzes at the click.
  let touched = false;
  const buzz = (event) => send({ type: "buzz", pressed: micros(event.timeStamp) });
  $("buzz-button").addEventListener("pointerdown", (event) => {
    if (event.button !== 0) { return; }
    touched = true;
    buzz(event);
  });
  $("buzz-button").addEventListener("click", (event) => {
    if (!touched || event.detail === 0) { buzz(event); }
    touched = false;
  });
  $("typing").addEventListener("submit", (event) => {
    event.preventDefault();
    send({ type: "line", text: $("line").value });
  });
  window.addEventListener("hashchange", () => location.reload());
  if (!final) { connect(); }
})();
