// The page around the game (page.h): it loads the saved progress before the first frame, takes
// the site's lock, starts the game from the address's options, steps it on animation frames,
// draws what scene() says as HTML text with buttons, and offers window.furrow to tests and tools.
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

  // --- drawing the scene ---

  const sections = {};
  function section(id) {
    if (!sections[id]) {
      sections[id] = {node: element('div', {id: id}), signature: null};
    }
    return sections[id];
  }
  // Redraws a part of the page only when what it shows has changed, so a button stays the same
  // element between a press of the pointer and its release.
  function draw(id, signature, build) {
    const s = section(id);
    if (s.signature === signature) return;
    s.signature = signature;
    s.node.replaceChildren(...build().filter(Boolean));
  }

  function buttonsOf(list) {
    return list.map(function (b) {
      return element('button', {
        'data-name': b.name, disabled: !b.pressable, class: b.chosen ? 'chosen' : null,
        text: b.caption + (b.locked ? ' (locked)' : '') + (b.held ? ' (hold)' : ''),
        onclick: function () { press(b.name); },
      });
    });
  }

  function elementsOf(e) {
    return [
      ...e.labels.filter(function (l) { return l.text !== ''; }).map(function (l) {
        return element('div', {class: 'label', 'data-name': l.name, text: l.text});
      }),
      ...e.bars.map(function (b) {
        const bar = element('span', {class: 'bar'}, [element('span', {style: 'width:' + Math.round(b.fill * 100) + '%'})]);
        return element('div', {}, [element('span', {text: b.name + ' '}), bar]);
      }),
      e.buttons.length ? element('div', {class: 'buttons'}, buttonsOf(e.buttons)) : null,
    ];
  }

  function saveText(save) {
    if (save.failed > 0 && !save.synced && save.error) return 'Progress not saved: ' + save.error;
    if (save.syncing) return 'Saving…';
    return save.synced ? 'Saved' : 'Not saved yet';
  }

  function render(s) {
    const st = s.status;
    const status = [
      s.scene, st.level && 'Level ' + st.level.trim(), st.timer && 'Time ' + st.timer.trim(),
      st.coins !== '' && 'Coins ' + st.coins.trim(), st.speed_kmh !== null && Math.round(st.speed_kmh) + ' km/h',
      st.music && 'Music: ' + st.music, s.paused && 'PAUSED', saveText(s.save),
    ].filter(Boolean);
    draw('header', JSON.stringify([status, s.quit]), function () {
      return [element('header', {}, [
        element('h1', {text: 'Furrow'}),
        element('div', {class: 'status'}, status.map(function (t) { return element('span', {text: t}); })),
        element('button', {id: 'quit', text: 'Quit', disabled: s.quit !== 'playing', onclick: function () { call.quit(0); }}),
      ])];
    });

    const top = s.phone.banners.filter(function (b) { return b.position.indexOf('top') === 0; });
    const bottom = s.phone.banners.filter(function (b) { return b.position.indexOf('top') !== 0; });
    const banner = function (b) {
      return element('div', {class: 'banner', text: (b.test ? 'Test Ad ' : 'Ad ') + b.width + 'x' + b.height});
    };
    draw('banners-top', JSON.stringify(top), function () { return top.map(banner); });
    draw('banners-bottom', JSON.stringify(bottom), function () { return bottom.map(banner); });

    draw('quit-screen', s.quit + saveText(s.save), function () {
      if (s.quit === 'asking')
        return [element('div', {class: 'box notice'}, [
          element('h2', {text: 'Quit Furrow?'}), element('p', {text: 'Your progress is saved as you go.'}),
          element('button', {text: 'Yes, quit', onclick: function () { call.quit(1); }}),
          element('button', {text: 'No, play on', onclick: function () { call.quit(2); }}),
        ])];
      if (s.quit === 'saving') return [element('div', {class: 'box'}, [element('p', {text: 'Saving your progress…'})])];
      if (s.quit === 'done')
        return [element('div', {class: 'box'}, [
          element('h2', {text: 'Furrow has stopped'}),
          element('p', {text: s.save.synced ? 'Your progress is kept in this browser.' : saveText(s.save)}),
          element('button', {text: 'Play again', onclick: function () { location.reload(); }}),
        ])];
      return [];
    });

    draw('objective', JSON.stringify(s.objective), function () {
      const o = s.objective;
      if (!o) return [];
      return [element('div', {class: 'box'}, [
        element('strong', {text: o.text}), o.way && element('span', {text: '  ' + o.way}),
        o.home && element('div', {text: 'Home: ' + o.home}),
      ])];
    });

    draw('cutscene', JSON.stringify(s.cutscene && [s.cutscene.title, s.cutscene.line]), function () {
      const c = s.cutscene;
      if (!c) return [];
      return [element('div', {class: 'box'}, [element('em', {text: c.title}), c.line && element('p', {text: c.line})])];
    });

    draw('hud', JSON.stringify([s.labels, s.bars, s.buttons]), function () { return elementsOf(s); });

    draw('panel', JSON.stringify(s.panel), function () {
      const p = s.panel;
      if (!p) return [];
      return [element('div', {class: 'box', id: 'panel'}, [
        element('h2', {text: p.title}), ...elementsOf(p),
        p.tap && element('button', {'data-name': p.tap, text: 'Close', onclick: function () { press(p.tap); }}),
      ])];
    });

    const ad = s.phone.advert;
    draw('phone', JSON.stringify([s.phone.screen, s.phone.answers, ad && [ad.format, ad.test, ad.rewarded]]), function () {
      const answers = element('div', {}, s.phone.answers.map(function (word) {
        const words = {'close-ad': 'Close', consent: 'Consent', decline: 'Do not consent', allow: 'Allow', deny: 'Ask App Not to Track'};
        return element('button', {'data-answer': word, text: words[word] || word, onclick: function () { answer(word); }});
      }));
      switch (s.phone.screen) {
        case 'advert':
          return [element('div', {class: 'box phone', id: 'advert'}, [
            element('h2', {text: (ad.test ? 'Test Ad: ' : 'Advert: ') + ad.format}),
            element('p', {id: 'advert-time'}), answers,
          ])];
        case 'consent_form':
        case 'privacy_options':
          return [element('div', {class: 'box phone'}, [
            element('h2', {text: s.phone.screen === 'consent_form' ? 'Your privacy choices' : 'Privacy options'}),
            element('p', {text: 'Our partners would like to show you personalised adverts.'}), answers,
          ])];
        case 'tracking':
          return [element('div', {class: 'box phone'}, [
            element('h2', {text: 'Allow “Furrow” to track your activity across other companies’ apps and websites?'}),
            answers,
          ])];
        case 'background':
          return [element('div', {class: 'box phone'}, [element('p', {text: 'The game is in the background.'})])];
      }
      return [];
    });
    if (ad) {
      const time = document.getElementById('advert-time');
      if (time)
        time.textContent = ad.reward_pending ? 'Reward in ' + Math.ceil(ad.seconds_to_reward) + ' s'
                                             : ad.rewarded ? 'Reward earned' : '';
    }

    draw('messages', JSON.stringify(s.messages), function () {
      return [element('div', {class: 'messages'}, s.messages.map(function (m) { return element('div', {text: m}); }))];
    });
  }

  function layout() {
    const log = element('pre', {class: 'log', id: 'log'});
    const details = element('details', {}, [element('summary', {text: 'Engine log'}), log]);
    details.addEventListener('toggle', function () { if (details.open) log.textContent = call.log(); });
    root.replaceChildren(
      section('header').node, section('banners-top').node, section('quit-screen').node, section('phone').node,
      section('objective').node, section('cutscene').node, section('panel').node, section('hud').node,
      section('banners-bottom').node, section('messages').node, details);
  }

  // --- the game ---

  function press(name) {
    const why = call.press(name);
    if (why) console.info('furrow: ' + why);
    return why;
  }
  function answer(word) {
    const why = call.answer(word);
    if (why) console.info('furrow: ' + why);
    return why;
  }

  function run() {
    layout();
    let frames = 0;
    const tick = function (now) {
      const before = api.firstFrameMs;
      call.frame(now);
      const scene = JSON.parse(call.scene());
      if (before === null && scene.frame > 0) api.firstFrameMs = performance.now();
      if (frames++ % 3 === 0 || scene.quit !== 'playing') render(scene);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    document.addEventListener('visibilitychange', function () { call.hidden(document.hidden ? 1 : 0); });
  }

  async function start() {
    call = {
      open: Module.cwrap('furrow_page_open', 'string', ['string', 'number', 'number']),
      frame: Module.cwrap('furrow_page_frame', null, ['number']),
      scene: Module.cwrap('furrow_page_scene', 'string', []),
      press: Module.cwrap('furrow_page_press', 'string', ['string']),
      answer: Module.cwrap('furrow_page_answer', 'string', ['string']),
      hidden: Module.cwrap('furrow_page_hidden', null, ['number']),
      quit: Module.cwrap('furrow_page_quit', null, ['number']),
      recording: Module.cwrap('furrow_page_recording', 'string', []),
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
    scene: function () { return call ? call.scene() : 'null'; },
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
