// The phone's controls on the page: a steering wheel or left and right buttons (the scheme the
// game stores), the accelerator and brake pedals, a stick for walking, the game's buttons tapped
// or held by a finger, the mouse everywhere, and the terminal's keys held from key down to key up.
// Every finger is followed on its own, so one steers while another presses a pedal. What they
// hold goes to the play core as it changes (the wheel and buttons steer, the pedals throttle, the
// stick walks, a held button is a finger down and up, every key a key down and up), so the
// recording holds it. A finger that leaves the page (lifted, cancelled, the tab hidden, the
// screen turned) lets go of what it held; a press that ends off the button it started on does
// not click.
var furrowControls = (function () {
  'use strict';

  const pointers = new Map();  // pointerId: what the finger took hold of
  const keysDown = new Map();  // a key's code: the name its key down went to the game with
  let geometry = {};
  let game = null;             // {tap(kind, name), key(name, down), analog(x, z, stick), touch(name, phase), releaseAll(), zoom(f)}
  let onChange = null;
  let sent = {x: 0, z: 0, stick: false};
  // A mouse is one pointer, so it could never steer with the pedal down: its click on a pedal
  // keeps that pedal down until it clicks a pedal again (a finger holds a pedal only while down).
  let latched = null;

  function clamp(v, lo, hi) { return Math.max(lo, Math.min(hi, v)); }

  // Where the controls go on this screen, for what the player has now: on foot a stick, in a
  // vehicle the steering of the stored scheme and the two pedals.
  function layout(scene, picture, g) {
    const out = {};
    const unit = clamp(Math.min(g.width, g.height) * 0.19, 64, 120);
    const m = 14, base = g.bottom - m;
    const driving = scene.status.speed_kmh !== null;
    const walking = !driving && picture.focus.source === 'player';
    if (walking) {
      out.stick = {x: m, y: base - unit * 2, width: unit * 2, height: unit * 2};
    } else if (driving) {
      if (scene.status.steering === 'wheel') {
        out.wheel = {x: m, y: base - unit * 2, width: unit * 2, height: unit * 2};
      } else {
        const w = unit * 0.95;
        out.left = {x: m, y: base - w, width: w, height: w};
        out.right = {x: m + w + 12, y: base - w, width: w, height: w};
      }
      const pw = unit * 0.62;
      out.accelerator = {x: g.width - m - pw, y: base - unit * 1.5, width: pw, height: unit * 1.5};
      out.brake = {x: g.width - m - pw * 2 - 14, y: base - unit * 1.1, width: pw, height: unit * 1.1};
    }
    return out;
  }

  function heldBy(name) {
    for (const p of pointers.values()) if (p.control === name) return p;
    return null;
  }

  // The steering and throttle the fingers give now: the wheel or the left and right buttons
  // steer, the accelerator throttles and the brake pedal throttles back (it brakes, then
  // reverses); on foot the stick's two axes.
  function input() {
    let x = 0, z = 0, stick = false;
    for (const p of pointers.values()) {
      if (p.control === 'left') x -= 1;
      else if (p.control === 'right') x += 1;
      else if (p.control === 'accelerator') z += 1;
      else if (p.control === 'brake') z -= 1;
      else if (p.control === 'wheel') x += p.steer || 0;
      else if (p.control === 'stick') { x += p.stickX || 0; z += p.stickZ || 0; stick = true; }
    }
    if (latched === 'accelerator') z += 1;
    else if (latched === 'brake') z -= 1;
    return {x: clamp(x, -1, 1), z: clamp(z, -1, 1), stick: stick};
  }
  // Only a change goes to the game.
  function send() {
    const now = input();
    if (now.x === sent.x && now.z === sent.z) return;
    game.analog(now.x, now.z, now.stick);
    sent = now;
  }

  // A pedal the mouse keeps down comes up once it is no longer drawn (out of the vehicle, or a
  // panel, an advert or a cutscene over the controls): nothing else could ever lift it.
  function unlatchUndrawn() {
    if (latched && !geometry[latched]) {
      latched = null;
      send();
    }
  }
  // The screen draws no controls now.
  function hide() {
    geometry = {};
    unlatchUndrawn();
  }

  function draw(ctx, scene, picture, g, art) {
    geometry = layout(scene, picture, g);
    unlatchUndrawn();
    const face = function (r, on) {
      art.box(ctx, r.x, r.y, r.width, r.height, Math.min(r.width, r.height) * 0.22,
              on ? 'rgba(255,240,200,0.55)' : 'rgba(25,30,20,0.45)', 'rgba(255,255,255,0.7)', 2);
    };
    const arrow = function (cx, cy, size, angle) {
      ctx.save();
      ctx.translate(cx, cy);
      ctx.rotate(angle);
      ctx.beginPath();
      ctx.moveTo(size, 0);
      ctx.lineTo(-size * 0.6, -size * 0.75);
      ctx.lineTo(-size * 0.6, size * 0.75);
      ctx.closePath();
      ctx.fillStyle = '#fff';
      ctx.fill();
      ctx.restore();
    };
    const r = geometry;
    if (r.stick) {
      const p = heldBy('stick');
      const cx = r.stick.x + r.stick.width / 2, cy = r.stick.y + r.stick.height / 2, rad = r.stick.width / 2;
      art.disc(ctx, cx, cy, rad, 'rgba(25,30,20,0.35)');
      ctx.strokeStyle = 'rgba(255,255,255,0.6)';
      ctx.lineWidth = 2;
      ctx.beginPath();
      ctx.arc(cx, cy, rad - 1, 0, Math.PI * 2);
      ctx.stroke();
      const kx = p ? (p.stickX || 0) : 0, kz = p ? (p.stickZ || 0) : 0;
      art.disc(ctx, cx + kx * rad * 0.6, cy - kz * rad * 0.6, rad * 0.38, p ? 'rgba(255,240,200,0.9)' : 'rgba(255,255,255,0.75)');
    }
    if (r.wheel) {
      const p = heldBy('wheel');
      const cx = r.wheel.x + r.wheel.width / 2, cy = r.wheel.y + r.wheel.height / 2, rad = r.wheel.width / 2 - 4;
      ctx.save();
      ctx.translate(cx, cy);
      ctx.rotate((p ? p.steer || 0 : 0) * Math.PI * 0.75);
      ctx.lineWidth = rad * 0.22;
      ctx.strokeStyle = p ? '#4a4a46' : 'rgba(40,40,38,0.85)';
      ctx.beginPath();
      ctx.arc(0, 0, rad * 0.88, 0, Math.PI * 2);
      ctx.stroke();
      ctx.lineWidth = rad * 0.14;
      for (const a of [Math.PI / 2, Math.PI * 7 / 6, -Math.PI / 6]) {
        ctx.beginPath();
        ctx.moveTo(0, 0);
        ctx.lineTo(Math.cos(a) * rad * 0.85, Math.sin(a) * rad * 0.85);
        ctx.stroke();
      }
      art.disc(ctx, 0, 0, rad * 0.24, '#c9443a');
      art.box(ctx, -rad * 0.08, -rad * 0.98, rad * 0.16, rad * 0.2, 2, '#f3c64b');  // the top of the wheel
      ctx.restore();
    }
    if (r.left) {
      face(r.left, !!heldBy('left'));
      arrow(r.left.x + r.left.width / 2, r.left.y + r.left.height / 2, r.left.width * 0.25, Math.PI);
    }
    if (r.right) {
      face(r.right, !!heldBy('right'));
      arrow(r.right.x + r.right.width / 2, r.right.y + r.right.height / 2, r.right.width * 0.25, 0);
    }
    const pedal = function (rect, on, label, colour) {
      face(rect, on);
      ctx.strokeStyle = colour;
      ctx.lineWidth = 3;
      for (let y = rect.y + 14; y < rect.y + rect.height - 20; y += 10) {
        ctx.beginPath();
        ctx.moveTo(rect.x + 10, y);
        ctx.lineTo(rect.x + rect.width - 10, y);
        ctx.stroke();
      }
      ctx.font = '700 12px system-ui, sans-serif';
      ctx.fillStyle = '#fff';
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.fillText(label, rect.x + rect.width / 2, rect.y + rect.height - 11);
    };
    if (r.accelerator) pedal(r.accelerator, !!heldBy('accelerator') || latched === 'accelerator', 'GAS', '#9fdc7a');
    if (r.brake) pedal(r.brake, !!heldBy('brake') || latched === 'brake', 'BRAKE', '#f08a7a');
    return Object.assign({}, geometry);
  }

  // --- fingers and the mouse ---

  function local(event, canvas) {
    const box = canvas.getBoundingClientRect();
    return [event.clientX - box.left, event.clientY - box.top];
  }

  function steerOf(p, x, y) {
    const r = geometry.wheel;
    if (!r) return 0;
    const cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    let turn = Math.atan2(y - cy, x - cx) - p.startAngle;
    while (turn > Math.PI) turn -= Math.PI * 2;
    while (turn < -Math.PI) turn += Math.PI * 2;
    return clamp(turn / (Math.PI * 0.75), -1, 1);
  }
  function stickOf(p, x, y) {
    const r = geometry.stick;
    if (!r) return;
    const rad = r.width / 2, dx = (x - r.x - rad) / (rad * 0.6), dz = -(y - r.y - rad) / (rad * 0.6);
    const len = Math.hypot(dx, dz);
    p.stickX = len > 1 ? dx / len : dx;
    p.stickZ = len > 1 ? dz / len : dz;
  }

  // The latest pointer events and what each found under it, for a test that asks why a tap did
  // nothing.
  const trail = [];
  function note(type, event, x, y, found) {
    trail.push({type: type, pointer: event.pointerType, id: event.pointerId, x: Math.round(x), y: Math.round(y),
                found: found ? found.kind + ':' + found.name : null});
    if (trail.length > 12) trail.shift();
  }

  function down(event, canvas, view) {
    const [x, y] = local(event, canvas);
    const target = view.hit(x, y);
    note('down', event, x, y, target);
    if (!target) return;
    event.preventDefault();
    if (canvas.setPointerCapture && event.pointerId !== undefined) {
      try { canvas.setPointerCapture(event.pointerId); } catch (e) { /* a finger the page no longer has */ }
    }
    if (event.pointerType === 'mouse' && target.kind === 'control' && (target.name === 'accelerator' || target.name === 'brake')) {
      latched = latched === target.name ? null : target.name;
      send();
      changed();
      return;
    }
    const p = {kind: target.kind, name: target.name};
    if (target.kind === 'control') {
      p.control = target.name;
      if (p.control === 'wheel') {
        const r = geometry.wheel;
        p.startAngle = Math.atan2(y - r.y - r.height / 2, x - r.x - r.width / 2);
        p.steer = 0;
      }
      if (p.control === 'stick') stickOf(p, x, y);
    } else if (target.kind === 'button' && target.held) {
      p.holding = game.touch(target.name, 'down') === '';
    }
    pointers.set(event.pointerId, p);
    send();
    changed();
  }

  function move(event, canvas) {
    const p = pointers.get(event.pointerId);
    if (!p) return;
    const [x, y] = local(event, canvas);
    if (p.control === 'wheel') p.steer = steerOf(p, x, y);
    else if (p.control === 'stick') stickOf(p, x, y);
    else return;
    send();
    changed();
  }

  function up(event, canvas, view, cancelled) {
    const p = pointers.get(event.pointerId);
    const [x, y] = local(event, canvas);
    const still = !cancelled && view.hit(x, y);
    note(cancelled ? 'cancel' : 'up', event, x, y, still);
    if (!p) return;
    pointers.delete(event.pointerId);
    const onIt = !!still && still.kind === p.kind && still.name === p.name;
    if (p.holding) game.touch(p.name, onIt ? 'up' : 'cancel');
    else if (onIt && p.kind !== 'control') game.tap(p.kind, p.name);
    send();
    changed();
  }

  // Every finger and key lets go: the page went to the background, lost focus or turned. The
  // game lets go of what it held too (a held button without its click).
  function releaseAll() {
    pointers.clear();
    latched = null;
    keysDown.clear();
    sent = {x: 0, z: 0, stick: false};
    if (game) game.releaseAll();
    changed();
  }

  // --- keys ---

  // Each key goes to the game down and up by the browser's name for it, as the terminal's keys
  // do, but for the zoom, which is the page's own.
  const ZOOM = {'+': 1.2, '=': 1.2, '-': 1 / 1.2, '_': 1 / 1.2};
  function keydown(event) {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    if (keysDown.has(event.code)) {  // the browser's own repeat: the key is held already
      event.preventDefault();
      return;
    }
    if (ZOOM[event.key]) { game.zoom(ZOOM[event.key]); event.preventDefault(); return; }
    if (game.key(event.key, true)) {
      keysDown.set(event.code, event.key);
      event.preventDefault();
      changed();
    }
  }
  function keyup(event) {
    const name = keysDown.get(event.code);
    if (name === undefined) return;
    keysDown.delete(event.code);
    game.key(name, false);
    changed();
  }

  function changed() { if (onChange) onChange(); }

  function attach(canvas, view, actions, change) {
    game = actions;
    onChange = change;
    canvas.addEventListener('pointerdown', function (e) { down(e, canvas, view); });
    canvas.addEventListener('pointermove', function (e) { move(e, canvas); });
    canvas.addEventListener('pointerup', function (e) { up(e, canvas, view, false); });
    canvas.addEventListener('pointercancel', function (e) { up(e, canvas, view, true); });
    canvas.addEventListener('lostpointercapture', function (e) { if (pointers.has(e.pointerId)) up(e, canvas, view, true); });
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    canvas.addEventListener('wheel', function (e) { game.zoom(e.deltaY < 0 ? 1.1 : 1 / 1.1); e.preventDefault(); }, {passive: false});
    window.addEventListener('keydown', keydown);
    window.addEventListener('keyup', keyup);
    window.addEventListener('blur', releaseAll);
    window.addEventListener('resize', releaseAll);
    document.addEventListener('visibilitychange', function () { if (document.hidden) releaseAll(); });
  }

  return {
    attach: attach, draw: draw, hide: hide, input: input, releaseAll: releaseAll,
    // What the page's state shows a test: which fingers hold what.
    held: function () {
      return Array.from(pointers.values()).map(function (p) { return p.control || p.name; }).concat(latched ? [latched] : []);
    },
    keys: function () { return Array.from(keysDown.values()); },
    trail: function () { return trail.slice(); },
    down: function () {
      for (const p of pointers.values()) if (p.kind === 'button') return p.name;
      return null;
    },
  };
})();
