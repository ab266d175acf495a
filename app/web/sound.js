// The game's sound, synthesised: what the game's audio sources sound (the page's picture lists
// them) played as short generated loops and effects, the engine's note rising with the speed of
// the vehicle driven, a click for every tap and a jingle when coins come in. Silent until the
// player's first tap or key, as browsers require; the game's volume and its pause are honoured.
var furrowSound = (function () {
  'use strict';

  let ac = null, master = null;
  let engine = null;
  const loops = new Map();   // clip name: the loop playing it
  let shots = new Map();     // clip name: how many of it sounded last frame
  let lastCoins = null;
  let engineHz = 0;

  function start() {
    if (ac) {
      if (ac.state === 'suspended') ac.resume();
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    ac = new Context();
    master = ac.createGain();
    master.gain.value = 0.8;
    master.connect(ac.destination);
    if (ac.state === 'suspended') ac.resume();
  }

  function note(freq, at, length, type, volume, into) {
    const o = ac.createOscillator(), g = ac.createGain();
    o.type = type || 'triangle';
    o.frequency.setValueAtTime(freq, at);
    g.gain.setValueAtTime(0.0001, at);
    g.gain.exponentialRampToValueAtTime(volume, at + 0.015);
    g.gain.exponentialRampToValueAtTime(0.0001, at + length);
    o.connect(g);
    g.connect(into || master);
    o.start(at);
    o.stop(at + length + 0.05);
  }
  let noiseBuffer = null;
  function noise(at, length, volume, filterHz, into) {
    if (!noiseBuffer) {
      noiseBuffer = ac.createBuffer(1, ac.sampleRate, ac.sampleRate);
      const d = noiseBuffer.getChannelData(0);
      let s = 7;
      for (let i = 0; i < d.length; ++i) { s = (s * 16807) % 2147483647; d[i] = (s / 2147483647) * 2 - 1; }
    }
    const src = ac.createBufferSource(), f = ac.createBiquadFilter(), g = ac.createGain();
    src.buffer = noiseBuffer;
    f.type = 'bandpass';
    f.frequency.value = filterHz;
    g.gain.setValueAtTime(volume, at);
    g.gain.exponentialRampToValueAtTime(0.0001, at + length);
    src.connect(f);
    f.connect(g);
    g.connect(into || master);
    src.start(at);
    src.stop(at + length + 0.05);
  }

  // The four music tracks and the farm's own loops, each a short phrase repeated: a scale, a
  // tempo, a melody over a bass.
  const A = 220;
  const hz = function (semitones) { return A * Math.pow(2, semitones / 12); };
  const TUNES = {
    'Sunrise Over the Fields': {bpm: 84, wave: 'triangle', melody: [0, 4, 7, 9, 7, 4, 2, 4], bass: [-12, -5, -8, -7]},
    'Village Fair': {bpm: 132, wave: 'square', melody: [7, 7, 9, 7, 12, 11, 9, 7], bass: [-12, -7, -5, -7]},
    'Harvest Moon': {bpm: 70, wave: 'sine', melody: [0, 3, 7, 10, 8, 7, 3, 5], bass: [-12, -9, -16, -14]},
    'Canal Breeze': {bpm: 100, wave: 'triangle', melody: [2, 5, 9, 5, 7, 4, 0, 4], bass: [-10, -7, -12, -8]},
    FarmTune: {bpm: 110, wave: 'triangle', melody: [0, 2, 4, 7, 4, 2, 0, -3], bass: [-12, -5, -12, -7]},
  };
  const AMBIENT = {
    Birdsong: function (at, g) { if (Math.random() < 0.5) for (let i = 0; i < 3; ++i) note(2400 + Math.random() * 900, at + i * 0.09, 0.07, 'sine', 0.05, g); },
    FarmyardMorning: function (at, g) { noise(at, 0.5, 0.02, 400, g); if (Math.random() < 0.3) note(2000 + Math.random() * 600, at, 0.08, 'sine', 0.04, g); },
    FarmHandsChatter: function (at, g) { noise(at, 0.35, 0.05, 300 + Math.random() * 500, g); },
  };

  function loop(name) {
    const g = ac.createGain();
    g.gain.value = 0;
    g.connect(master);
    return {name: name, gain: g, next: ac.currentTime + 0.05, step: 0};
  }
  // Notes a little ahead of the clock, so the loop never stutters between frames.
  function schedule(l) {
    const tune = TUNES[l.name];
    while (l.next < ac.currentTime + 0.25) {
      if (tune) {
        const beat = 60 / tune.bpm / 2;
        note(hz(tune.melody[l.step % tune.melody.length]), l.next, beat * 0.9, tune.wave, 0.09, l.gain);
        if (l.step % 2 === 0) note(hz(tune.bass[(l.step / 2) % tune.bass.length]), l.next, beat * 1.8, 'sine', 0.12, l.gain);
        l.next += beat;
      } else if (AMBIENT[l.name]) {
        AMBIENT[l.name](l.next, l.gain);
        l.next += 0.5;
      } else {
        note(hz((l.step % 4) * 2), l.next, 0.3, 'sine', 0.04, l.gain);
        l.next += 0.4;
      }
      l.step++;
    }
  }

  const EFFECTS = {
    Horn: function (t) { note(311, t, 0.5, 'square', 0.12); note(392, t, 0.5, 'square', 0.1); },
    Wheelie: function (t) {
      const o = ac.createOscillator(), g = ac.createGain();
      o.type = 'sawtooth';
      o.frequency.setValueAtTime(90, t);
      o.frequency.exponentialRampToValueAtTime(260, t + 0.6);
      o.frequency.exponentialRampToValueAtTime(120, t + 1.4);
      g.gain.setValueAtTime(0.08, t);
      g.gain.exponentialRampToValueAtTime(0.0001, t + 1.6);
      o.connect(g);
      g.connect(master);
      o.start(t);
      o.stop(t + 1.7);
    },
    LevelComplete: function (t) { [0, 4, 7, 12, 7, 12].forEach(function (n, i) { note(hz(n + 12), t + i * 0.13, 0.3, 'triangle', 0.14); }); },
  };

  function engineNote(on, speed) {
    if (on && !engine) {
      const o = ac.createOscillator(), sub = ac.createOscillator(), f = ac.createBiquadFilter(), g = ac.createGain();
      o.type = 'sawtooth';
      sub.type = 'square';
      f.type = 'lowpass';
      f.frequency.value = 500;
      g.gain.value = 0;
      o.connect(f);
      sub.connect(f);
      f.connect(g);
      g.connect(master);
      o.start();
      sub.start();
      engine = {o: o, sub: sub, f: f, g: g};
    }
    if (!engine) return;
    const t = ac.currentTime;
    engineHz = on ? 42 + Math.min(60, Math.abs(speed)) * 2.4 : 0;
    if (on) {
      engine.o.frequency.setTargetAtTime(engineHz, t, 0.08);
      engine.sub.frequency.setTargetAtTime(engineHz / 2, t, 0.08);
      engine.f.frequency.setTargetAtTime(300 + engineHz * 4, t, 0.1);
    }
    engine.g.gain.setTargetAtTime(on ? 0.05 : 0, t, 0.1);
  }

  // Once a frame: what the game sounds now.
  function update(scene, picture) {
    const st = scene.status;
    const driving = st.speed_kmh !== null && st.engine_on;
    engineHz = driving ? 42 + Math.min(60, Math.abs(st.speed_kmh)) * 2.4 : 0;
    if (!ac || ac.state !== 'running') return;
    const sound = picture.sound;
    const silent = sound.paused || scene.background || scene.quit !== 'playing';
    master.gain.setTargetAtTime(silent ? 0 : 0.8 * sound.volume, ac.currentTime, 0.05);
    engineNote(driving, st.speed_kmh || 0);

    const wanted = new Map();
    const counts = new Map();
    for (const s of sound.sources) {
      if (s.clip && s.loop) wanted.set(s.clip, Math.max(wanted.get(s.clip) || 0, s.volume));
      else if (s.clip) counts.set(s.clip, (counts.get(s.clip) || 0) + 1);
      for (const name of s.one_shots) counts.set(name, (counts.get(name) || 0) + 1);
    }
    for (const name of wanted.keys()) {
      const volume = wanted.get(name);
      let l = loops.get(name);
      if (!l) loops.set(name, l = loop(name));
      l.gain.gain.setTargetAtTime(volume, ac.currentTime, 0.1);
      schedule(l);
    }
    for (const name of Array.from(loops.keys())) {
      if (wanted.has(name)) continue;
      const l = loops.get(name);
      l.gain.gain.setTargetAtTime(0, ac.currentTime, 0.05);
      const g = l.gain;
      setTimeout(function () { g.disconnect(); }, 400);
      loops.delete(name);
    }
    for (const name of counts.keys()) {
      if (counts.get(name) > (shots.get(name) || 0)) {
        const play = EFFECTS[name];
        if (play) play(ac.currentTime);
        else note(660, ac.currentTime, 0.2, 'triangle', 0.08);
      }
    }
    shots = counts;
    if (scene.coins !== null && lastCoins !== null && scene.coins > lastCoins) coins();
    lastCoins = scene.coins;
  }

  function click() {
    if (!ac || ac.state !== 'running') return;
    noise(ac.currentTime, 0.04, 0.25, 2500);
    note(1200, ac.currentTime, 0.05, 'square', 0.04);
  }
  function coins() {
    const t = ac.currentTime;
    [0, 0.08, 0.16].forEach(function (d, i) { note(hz(24 + i * 5), t + d, 0.25, 'square', 0.07); });
  }

  return {
    start: start, update: update, click: click,
    state: function () {
      // The engine's oscillator as it sounds now (it glides to the note the speed asks for).
      const sounding = engine ? engine.o.frequency.value : 0;
      return {context: ac ? ac.state : 'none', engine_hz: Math.round(sounding * 10) / 10,
              engine_target_hz: Math.round(engineHz * 10) / 10, engine_sounding: !!engine && engineHz > 0,
              loops: Array.from(loops.keys())};
    },
  };
})();
