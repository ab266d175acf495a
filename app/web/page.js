// The page around the game (page.h): it loads the saved progress before the first frame, takes
// the site's lock, starts the game from the address's options, steps it on animation frames,
// draws it on a canvas (view.js) only when the picture changed or something on it still moves,
// plays it by touch, mouse and keys (controls.js) and sound (sound.js), and offers window.furrow
// to tests and tools.
// Linked into furrow.js after the runtime, so the file system and the storage helpers are at hand.
(function () {
  const DATA_DIR = '/furrow';
  const LOCK = 'furrow-saved-progress';
  const root = document.getElementById('furrow');
  const api = {state: 'loading', error: '', firstFrameMs: null};
  window.furrow = api;

  let call = null;

  function element(tag, attributes, children) {
    const e = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes || {})) {
      if (name === 'text') e.textContent = value;
      else if (name === 'onclick') e.addEventListener('click', value);
      else if (value !== false && value !== null && value !== undefined) e.setAttribute(name, value === true ? '' : value);
    }
    for (const child of children || []) if (child) e.appendChild(child);
    return e;
  }

  function screen(title, lines, buttons) {
    root.replaceChildren(element('div', {class: 'box notice', id: 'notice'}, [
      element('h2', {text: title}),
      ...lines.map(function (line) { return element('p', {text: line}); }),
      ...(buttons || []),
    ]));
  }

  function refuse(why) {
    api.state = 'refused';
    api.error = why;
    screen('Furrow did not start', [why]);
  }

  // --- the game on the canvas ---

  const stats = {samples: [], redraws: 0, frames: 0};
  const STAT_SAMPLES = 600;
  function statOf(list, q) {
    if (!list.length) return null;
    const sorted = list.slice().sort(function (a, b) { return a - b; });
    return Math.round(sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] * 1000) / 1000;
  }
  // The page's own cost per animation frame over the latest frames: the whole of it (the game's
  // steps, reading what changed, drawing) and the drawing (reading the picture and painting it,
  // over the frames that drew). The game's steps alone are the play core's (frames()).
  function frameStats() {
    const all = stats.samples.map(function (s) { return s.step + s.draw; });
    const drawn = stats.samples.filter(function (s) { return s.drew; }).map(function (s) { return s.draw; });
    return {
      frames: stats.frames, redraws: stats.redraws, samples: stats.samples.length,
      frame_ms: {p50: statOf(all, 0.5), p99: statOf(all, 0.99), max: statOf(all, 1)},
      drawing_ms: {p50: statOf(drawn, 0.5), p99: statOf(drawn, 0.99), max: statOf(drawn, 1)},
    };
  }

  let view = null;  // the scene and picture last drawn
  let dirty = true;
  // Input the game has yet to answer: until a frame has stepped after it, what is drawn is the
  // screen before it, and a tap at its rectangles would land on what moves away.
  let answerDue = false;
  function acted() { dirty = true; answerDue = true; }

  function press(name) {
    const why = call.press(name);
    if (why) console.info('furrow: ' + why);
    else furrowSound.click();
    acted();
    return why;
  }
  function answer(word) {
    const why = call.answer(word);
    if (why) console.info('furrow: ' + why);
    else furrowSound.click();
    acted();
    return why;
  }
  // What a finger, the mouse and the keys do to the game (the play core's input, page.h).
  let steered = 0, throttled = 0;
  const actions = {
    tap: function (kind, name) {
      if (kind === 'button' || kind === 'tap') press(name);
      else if (kind === 'answer') answer(name);
      else if (name === 'quit') { call.quit(0); furrowSound.click(); }
      else if (name === 'quit-yes') call.quit(1);
      else if (name === 'quit-no') call.quit(2);
      else if (name === 'play-again') location.reload();
      acted();
    },
    key: function (name, down) {
      const took = call.key(name, down ? 1 : 0) === 1;
      if (took) acted();
      return took;
    },
    analog: function (x, z, stick) {
      if (stick) call.stick(x, z);
      else {
        if (x !== steered) call.steer(x);
        if (z !== throttled) call.throttle(z);
      }
      steered = x;
      throttled = z;
    },
    touch: function (name, phase) {
      const why = call.touch(name, phase);
      if (why) console.info('furrow: ' + why);
      else if (phase === 'down') furrowSound.click();
      acted();
      return why;
    },
    releaseAll: function () {
      call.releaseAll();
      steered = throttled = 0;
      dirty = true;
    },
    zoom: function (f) { furrowView.zoom(f); dirty = true; },
  };

  // The scene as scene() gives it to tests and tools: each button with its rectangle on screen
  // in CSS pixels (none while it is not drawn), the phone's answers and the page's own buttons
  // with theirs, the controls on screen, the frame statistics and the sound.
  function sceneWithRects() {
    const s = JSON.parse(call.scene());
    if (!s) return 'null';
    // After input, no rectangle is given until the game's answer is drawn (a tap at one would
    // land on what was there).
    const drawn = !dirty && !answerDue;
    const rects = drawn ? furrowView.rects() : [];
    s.page_drawn = drawn;
    const rectOf = function (kind, name) {
      const r = rects.find(function (r) { return r.kind === kind && r.name === name; });
      return r ? {x: r.x, y: r.y, width: r.width, height: r.height} : null;
    };
    for (const b of s.buttons.concat(s.panel ? s.panel.buttons : [])) b.rect = rectOf('button', b.name);
    if (s.panel && s.panel.tap) s.panel.tap_rect = rectOf('tap', s.panel.tap);
    s.phone.answer_rects = {};
    for (const word of s.phone.answers) s.phone.answer_rects[word] = rectOf('answer', word);
    s.page = {
      rects: rects.filter(function (r) { return r.kind === 'page'; }).map(function (r) {
        return {name: r.name, x: r.x, y: r.y, width: r.width, height: r.height};
      }),
      controls: rects.filter(function (r) { return r.kind === 'control'; }).map(function (r) {
        return {name: r.name, x: r.x, y: r.y, width: r.width, height: r.height};
      }),
      held: furrowControls.held(),
      keys: furrowControls.keys(),
      pointer_trail: furrowControls.trail(),
      input: furrowControls.input(),
      screen: furrowView.size(),
      character: furrowView.character(),
    };
    s.frame_stats = frameStats();
    s.frame_stats.simulation = JSON.parse(call.frames());
    s.controls = JSON.parse(call.controls());
    s.sound = furrowSound.state();
    return JSON.stringify(s);
  }

  function run() {
    root.replaceChildren();
    document.body.classList.add('playing');
    const canvas = document.createElement('canvas');
    canvas.id = 'screen';
    canvas.setAttribute('aria-label', 'Furrow');
    root.appendChild(canvas);
    furrowView.attach(canvas);
    furrowControls.attach(canvas, furrowView, actions, function () { dirty = true; });
    // The browser lets a page sound only once the player has touched it.
    const wake = function () { furrowSound.start(); };
    window.addEventListener('pointerdown', wake, true);
    window.addEventListener('keydown', wake, true);
    window.addEventListener('resize', function () { furrowView.fit(); dirty = true; });

    let version = -1, busy = false, last = null;
    const tick = function (now) {
      const begin = performance.now();
      const frames = call.frame(now);
      const stepped = performance.now();
      if (answerDue && frames !== 0) {  // a frame has answered the input, or none can come
        answerDue = false;
        dirty = true;
      }
      const v = call.view();
      if (api.firstFrameMs === null && v > 0) api.firstFrameMs = performance.now();
      if (v !== version) {
        version = v;
        const picture = JSON.parse(call.viewedPicture());
        furrowView.take(picture);
        if (furrowView.wantsWhole()) furrowView.takeWhole(JSON.parse(call.wholePicture()));
        view = {scene: JSON.parse(call.viewedScene()), picture: picture};
        dirty = true;
      }
      let drew = false;
      if (view && (dirty || busy)) {
        const dt = last === null ? 0 : Math.min(0.1, (now - last) / 1000);
        busy = furrowView.draw(view.scene, view.picture, {down: furrowControls.down(), keys: true}, now, dt);
        dirty = false;
        drew = true;
        stats.redraws++;
      }
      if (view) furrowSound.update(view.scene, view.picture);
      const end = performance.now();
      last = now;
      stats.frames++;
      stats.samples.push({step: stepped - begin, draw: end - stepped, drew: drew});
      if (stats.samples.length > STAT_SAMPLES) stats.samples.shift();
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    document.addEventListener('visibilitychange', function () { call.hidden(document.hidden ? 1 : 0); dirty = true; });
  }

  async function start() {
    call = {
      open: Module.cwrap('furrow_page_open', 'string', ['string', 'number', 'number']),
      frame: Module.cwrap('furrow_page_frame', 'number', ['number']),
      scene: Module.cwrap('furrow_page_scene', 'string', []),
      press: Module.cwrap('furrow_page_press', 'string', ['string']),
      answer: Module.cwrap('furrow_page_answer', 'string', ['string']),
      hidden: Module.cwrap('furrow_page_hidden', null, ['number']),
      quit: Module.cwrap('furrow_page_quit', null, ['number']),
      recording: Module.cwrap('furrow_page_recording', 'string', []),
      view: Module.cwrap('furrow_page_view', 'number', []),
      viewedScene: Module.cwrap('furrow_page_viewed_scene', 'string', []),
      viewedPicture: Module.cwrap('furrow_page_viewed_picture', 'string', []),
      wholePicture: Module.cwrap('furrow_page_whole_picture', 'string', []),
      log: Module.cwrap('furrow_page_log', 'string', []),
      key: Module.cwrap('furrow_page_key', 'number', ['string', 'number']),
      stick: Module.cwrap('furrow_page_stick', null, ['number', 'number']),
      steer: Module.cwrap('furrow_page_steer', null, ['number']),
      throttle: Module.cwrap('furrow_page_throttle', null, ['number']),
      brake: Module.cwrap('furrow_page_brake', null, ['number']),
      touch: Module.cwrap('furrow_page_touch', 'string', ['string', 'string']),
      releaseAll: Module.cwrap('furrow_page_release_all', null, []),
      controls: Module.cwrap('furrow_page_controls', 'string', []),
      frames: Module.cwrap('furrow_page_frames', 'string', []),
    };
    const held = await furrowStorage.lock(LOCK);
    if (held === false) {
      refuse(call.open(location.search, 1, 0));
      return;
    }
    let kept = typeof indexedDB !== 'undefined' && indexedDB !== null;
    if (!kept) {
      api.state = 'asking-storage';
      await new Promise(function (resolve) {
        screen('This browser keeps no saved progress', [
          'It has no IndexedDB (a private window may switch it off), so nothing you earn here is kept once ' +
          'this page closes.',
        ], [element('button', {id: 'play-without-saving', text: 'Play without saving', onclick: resolve})]);
      });
    }
    try {
      await furrowStorage.open(DATA_DIR, kept);
    } catch (e) {
      refuse(String((e && e.message) || e));
      return;
    }
    const why = call.open(location.search, kept ? 1 : 0, held === null ? -1 : 1);
    if (why) {
      refuse(why);
      return;
    }
    api.state = 'running';
    run();
  }

  Object.assign(api, {
    scene: function () { return call && api.state === 'running' ? sceneWithRects() : call ? call.scene() : 'null'; },
    // What the farm is drawn from, every trail from its first mark.
    picture: function () { return call ? call.wholePicture() : 'null'; },
    frameStats: function () { return frameStats(); },
    sound: function () { return furrowSound.state(); },
    press: function (name) { return call ? press(String(name)) : 'the game is not running'; },
    answer: function (word) { return call ? answer(String(word)) : 'the game is not running'; },
    recording: function () { return call ? call.recording() : ''; },
    log: function () { return call ? call.log() : ''; },
    quit: function () { if (call) call.quit(0); },
    answerQuit: function (yes) { if (call) call.quit(yes ? 1 : 2); },
    // The player's input, as the drawn page's controls give it (app/core/play_core.h): a key by
    // the browser's name going down or up (true when the game took it), the stick (-1..1 each),
    // the wheel, the pedals, a finger on a button ('down', 'up' or 'cancel'), and letting go of
    // everything; then what the last frame played with, and the frame statistics.
    key: function (name, down) { return call ? call.key(String(name), down ? 1 : 0) === 1 : false; },
    stick: function (x, z) { if (call) call.stick(Number(x), Number(z)); },
    steer: function (x) { if (call) call.steer(Number(x)); },
    throttle: function (z) { if (call) call.throttle(Number(z)); },
    brake: function (on) { if (call) call.brake(on ? 1 : 0); },
    touch: function (name, phase) { return call ? call.touch(String(name), String(phase)) : 'the game is not running'; },
    releaseAll: function () { if (call) call.releaseAll(); },
    controls: function () { return call ? JSON.parse(call.controls()) : null; },
    frames: function () { return call ? JSON.parse(call.frames()) : null; },
    // The saved progress as the game last wrote it, for tests and tools.
    prefs: function () {
      try { return FS.readFile(DATA_DIR + '/prefs.txt', {encoding: 'utf8'}); } catch (e) { return ''; }
    },
  });

  Module['onRuntimeInitialized'] = function () {
    start().catch(function (e) { refuse('the page failed: ' + ((e && e.message) || e)); });
  };
})();
