// The phone's screen on the page's canvas: the farm from above (art.js) under a camera that
// follows the player, and over it what the scene says (scene()) laid out for the screen the page
// has: the status and timer, coins, the objective and its progress, cutscene lines as they are
// typed, the game's buttons, every panel, the banners, the phone's own screens and the page's
// quit screen. Drawing returns the rectangles a finger can hit, topmost last, in CSS pixels.
var furrowView = (function () {
  'use strict';
  const art = furrowArt;

  let canvas = null, ctx = null;
  let W = 0, H = 0, dpr = 1;
  const cam = {x: 0, z: 0, ppm: 0, ready: false};
  let userZoom = 1;
  const trails = new Map();
  let character = 0;
  let rects = [];
  const typed = {line: null, since: 0};
  let lastMessage = {text: null, since: -1e9};
  let needsWhole = false;

  const FONT = 'system-ui, -apple-system, "Segoe UI", Roboto, sans-serif';
  const GAME_W = 1280, GAME_H = 720;  // the game lays out its screen on this canvas

  function attach(element) {
    canvas = element;
    ctx = canvas.getContext('2d');
    fit();
  }
  // Sizes the backing store to the device's pixels: crisp at any ratio.
  function fit() {
    W = Math.max(1, window.innerWidth);
    H = Math.max(1, window.innerHeight);
    dpr = window.devicePixelRatio || 1;
    const pw = Math.round(W * dpr), ph = Math.round(H * dpr);
    if (canvas.width !== pw || canvas.height !== ph) {
      canvas.width = pw;
      canvas.height = ph;
      canvas.style.width = W + 'px';
      canvas.style.height = H + 'px';
    }
  }
  function size() { return {width: W, height: H, dpr: dpr}; }

  // --- the picture's trails, sent a piece at a time ---

  function take(picture) {
    const seen = new Set();
    for (const tr of picture.trails) {
      seen.add(tr.id);
      let t = trails.get(tr.id);
      if (!t || tr.from === 0) t = {points: []};
      if (tr.from !== t.points.length / 2) needsWhole = true;
      for (const v of tr.points) t.points.push(v);
      t.kind = tr.kind;
      t.colour = tr.colour;
      t.layer = tr.layer;
      trails.set(tr.id, t);
    }
    for (const id of Array.from(trails.keys())) if (!seen.has(id)) trails.delete(id);
  }
  // A picture missed (its marks would be lost): the page asks for every mark once.
  function wantsWhole() {
    const w = needsWhole;
    needsWhole = false;
    return w;
  }
  function takeWhole(picture) {
    trails.clear();
    take(picture);
    needsWhole = false;
  }

  // --- text ---

  function font(px, weight) { return (weight || 500) + ' ' + Math.round(px) + 'px ' + FONT; }
  function textWidth(text, px, weight) {
    ctx.font = font(px, weight);
    return ctx.measureText(text).width;
  }
  function wrap(text, px, width, weight) {
    ctx.font = font(px, weight);
    const lines = [];
    for (const paragraph of String(text).split('\n')) {
      let line = '';
      for (const word of paragraph.split(/\s+/)) {
        if (!word) continue;
        const next = line ? line + ' ' + word : word;
        if (line && ctx.measureText(next).width > width) {
          lines.push(line);
          line = word;
        } else {
          line = next;
        }
      }
      lines.push(line);
    }
    return lines;
  }
  function text(str, x, y, px, colour, align, weight, baseline) {
    ctx.font = font(px, weight);
    ctx.fillStyle = colour;
    ctx.textAlign = align || 'left';
    ctx.textBaseline = baseline || 'middle';
    ctx.fillText(str, x, y);
  }

  // --- the farm ---

  // The farm's centre on screen: the middle of the play area between the status lines and the
  // controls (as the last drawing laid them out), so the player is not under the objective's
  // arrow when the screen is short.
  let centreY = null;
  function worldToScreen(x, z) {
    return [W / 2 + (x - cam.x) * cam.ppm, (centreY === null ? H / 2 : centreY) - (z - cam.z) * cam.ppm];
  }

  function follow(picture, dt) {
    const f = picture.focus;
    // The camera's zoom is world units per terminal row; a phone shows about thirty of them
    // across its short side.
    const target = (Math.min(W, H) / (30 * Math.max(0.2, f.metres_per_row))) * userZoom;
    if (!cam.ready || f.source === 'origin') {
      cam.x = f.at[0];
      cam.z = f.at[1];
      cam.ppm = target;
      cam.ready = true;
      return false;
    }
    const k = 1 - Math.exp(-dt * 5);
    cam.x += (f.at[0] - cam.x) * k;
    cam.z += (f.at[1] - cam.z) * k;
    cam.ppm += (target - cam.ppm) * (1 - Math.exp(-dt * 4));
    // Still settling: the page draws again next frame even if the scene stood still.
    return Math.abs(f.at[0] - cam.x) * cam.ppm > 0.3 || Math.abs(f.at[1] - cam.z) * cam.ppm > 0.3 ||
           Math.abs(target - cam.ppm) > 0.01;
  }

  function drawWorld(picture, t) {
    const legend = picture.legend;
    ctx.save();
    ctx.fillStyle = art.country(ctx, cam.ppm);
    const [ox, oy] = worldToScreen(0, 0);
    ctx.translate(ox, oy);
    ctx.fillRect(-ox, -oy, W, H);
    ctx.restore();

    const drawn = [];
    picture.things.forEach(function (th, i) { drawn.push({layer: th[6], order: i, thing: th}); });
    trails.forEach(function (tr) { drawn.push({layer: tr.layer, order: 1e6, trail: tr}); });
    drawn.sort(function (a, b) { return a.layer - b.layer || a.order - b.order; });
    const margin = 4;
    for (const d of drawn) {
      if (d.trail) {
        drawTrail(d.trail, legend);
        continue;
      }
      const [kind, x, z, yaw, w, dep, , colour, playing, flags] = d.thing;
      const reach = Math.max(w, dep) * cam.ppm;
      const [sx, sy] = worldToScreen(x, z);
      if (sx + reach < -margin || sx - reach > W + margin || sy + reach < -margin || sy - reach > H + margin) continue;
      const k = legend[kind];
      ctx.save();
      ctx.translate(sx, sy);
      ctx.scale(cam.ppm, cam.ppm);
      ctx.rotate((yaw * Math.PI) / 180);
      art.draw(ctx, k ? k.glyph : null, {
        w: w, d: dep, x: x, z: z, colour: colour, playing: playing, glyph: k ? k.glyph : '?',
        engine: (flags & 2) !== 0, character: character, walking: (flags & 1) !== 0 && moving(x, z),
      }, t, cam.ppm);
      ctx.restore();
    }
    for (const label of picture.texts) {
      const [sx, sy] = worldToScreen(label.at[0], label.at[1]);
      const px = Math.max(11, Math.min(22, cam.ppm * 0.9));
      const w = textWidth(label.text, px, 700) + 14;
      art.box(ctx, sx - w / 2, sy - px * 0.8, w, px * 1.6, px * 0.4, 'rgba(30,40,20,0.65)');
      text(label.text, sx, sy, px, '#fff8e0', 'center', 700);
    }
  }

  let lastBody = null;
  function moving(x, z) {
    const was = lastBody;
    lastBody = [x, z];
    return was !== null && (Math.abs(was[0] - x) > 0.001 || Math.abs(was[1] - z) > 0.001);
  }

  // A trail's marks: ploughed ground a plough's width wide, broken where the plough was lifted.
  function drawTrail(trail, legend) {
    const p = trail.points;
    if (p.length < 2) return;
    const k = legend[trail.kind];
    const ploughed = k && k.glyph === '|';
    ctx.save();
    ctx.lineCap = 'round';
    ctx.lineJoin = 'round';
    const pass = function (width, colour) {
      ctx.lineWidth = width * cam.ppm;
      ctx.strokeStyle = colour;
      ctx.beginPath();
      for (let i = 0; i < p.length; i += 2) {
        const [sx, sy] = worldToScreen(p[i], p[i + 1]);
        const gap = i === 0 || Math.hypot(p[i] - p[i - 2], p[i + 1] - p[i - 1]) > 2.5;
        if (gap) ctx.moveTo(sx, sy); else ctx.lineTo(sx, sy);
        if (gap && i + 2 >= p.length) ctx.lineTo(sx + 0.1, sy);
      }
      ctx.stroke();
    };
    if (ploughed) {
      pass(2.4, '#5b3b20');
      pass(1.6, '#6f4a28');
      pass(0.5, '#4a2f18');
    } else {
      pass(0.8, art.paint(trail.colour));
    }
    ctx.restore();
  }

  // The objective where it lies, or an arrow at the screen's edge the way it lies.
  function drawObjective(picture, scene, t, top, bottom) {
    const at = picture.objective_at;
    if (!at || !picture.map) return;
    const [sx, sy] = worldToScreen(at[0], at[1]);
    const inset = 30;
    const inside = sx > inset && sx < W - inset && sy > top + inset && sy < bottom - inset;
    if (inside) {
      const r = 14 + Math.sin(t * 4) * 3;
      ctx.strokeStyle = '#ffd84a';
      ctx.lineWidth = 3;
      ctx.beginPath();
      ctx.arc(sx, sy, r, 0, Math.PI * 2);
      ctx.stroke();
      ctx.beginPath();
      ctx.moveTo(sx, sy - r - 14);
      ctx.lineTo(sx - 8, sy - r - 26);
      ctx.lineTo(sx + 8, sy - r - 26);
      ctx.closePath();
      ctx.fillStyle = '#ffd84a';
      ctx.fill();
      return;
    }
    // From the player the way the objective lies, to the play area's edge.
    const cx = W / 2, cy = Math.max(top + inset, Math.min(bottom - inset, centreY === null ? (top + bottom) / 2 : centreY));
    const dx = sx - cx, dy = sy - cy;
    const reach = function (d, low, high, from) { return d > 0 ? (high - from) / d : d < 0 ? (low - from) / d : Infinity; };
    const s = Math.min(reach(dx, inset, W - inset, cx), reach(dy, top + inset, bottom - inset, cy));
    const ex = cx + dx * s, ey = cy + dy * s, angle = Math.atan2(dy, dx);
    ctx.save();
    ctx.translate(ex, ey);
    ctx.rotate(angle);
    ctx.beginPath();
    ctx.moveTo(18, 0);
    ctx.lineTo(-10, -13);
    ctx.lineTo(-4, 0);
    ctx.lineTo(-10, 13);
    ctx.closePath();
    ctx.fillStyle = '#ffd84a';
    ctx.strokeStyle = '#5a4300';
    ctx.lineWidth = 2;
    ctx.fill();
    ctx.stroke();
    ctx.restore();
    const way = scene.objective && scene.objective.way;
    if (way) {
      const metres = way.replace(/^\S+\s+\S+\s+/, '');
      text(metres, ex - Math.cos(angle) * 28, ey - Math.sin(angle) * 24, 13, '#fff', 'center', 700);
    }
  }

  // The splash's and menu's backdrop: fields under a morning sky.
  function drawBackdrop(t) {
    const sky = ctx.createLinearGradient(0, 0, 0, H);
    sky.addColorStop(0, '#8fc9ef');
    sky.addColorStop(0.45, '#f6e2a8');
    sky.addColorStop(0.46, '#86b44f');
    sky.addColorStop(1, '#4d7d2f');
    ctx.fillStyle = sky;
    ctx.fillRect(0, 0, W, H);
    art.disc(ctx, W * 0.78, H * 0.3, Math.min(W, H) * 0.08, 'rgba(255,236,160,0.95)');
    ctx.fillStyle = '#6f9e40';
    ctx.beginPath();
    ctx.moveTo(0, H * 0.5);
    for (let x = 0; x <= W; x += 20) ctx.lineTo(x, H * 0.47 + Math.sin(x / 90) * H * 0.02);
    ctx.lineTo(W, H);
    ctx.lineTo(0, H);
    ctx.fill();
    ctx.strokeStyle = 'rgba(90,60,30,0.35)';
    ctx.lineWidth = 2;
    for (let i = 0; i < 14; ++i) {  // furrows running to the horizon
      const x = (i / 13) * W * 1.6 - W * 0.3;
      ctx.beginPath();
      ctx.moveTo(W / 2 + (x - W / 2) * 0.1, H * 0.52);
      ctx.lineTo(x, H);
      ctx.stroke();
    }
    for (const cloud of [[0.15, 0.12, 30], [0.55, 0.2, 22]]) {  // still clouds: an idle menu draws nothing new
      const x = cloud[0], y = cloud[1], r = cloud[2];
      art.disc(ctx, x * W, H * y, r, 'rgba(255,255,255,0.8)');
      art.disc(ctx, x * W + r, H * y + 4, r * 0.8, 'rgba(255,255,255,0.8)');
    }
  }

  // --- buttons ---

  function button(b, r, opts) {
    const o = opts || {};
    const enabled = b.pressable !== false;
    const pressed = o.down;
    const base = o.colour || (b.chosen ? '#3f8f3a' : enabled ? '#f3c64b' : '#c9c2ad');
    const g = ctx.createLinearGradient(0, r.y, 0, r.y + r.height);
    g.addColorStop(0, art.shade(base, pressed ? -0.1 : 0.18));
    g.addColorStop(1, art.shade(base, pressed ? -0.25 : -0.12));
    ctx.save();
    if (!pressed) {
      ctx.shadowColor = 'rgba(0,0,0,0.3)';
      ctx.shadowBlur = 6;
      ctx.shadowOffsetY = 2;
    }
    art.box(ctx, r.x, r.y + (pressed ? 1 : 0), r.width, r.height, Math.min(14, r.height / 2), g);
    ctx.restore();
    art.box(ctx, r.x, r.y + (pressed ? 1 : 0), r.width, r.height, Math.min(14, r.height / 2), null,
            b.chosen ? '#e8ffe0' : art.shade(base, -0.45), b.chosen ? 3 : 1.5);
    if (b.focused)  // Tab's choice, which Enter presses
      art.box(ctx, r.x - 4, r.y - 4, r.width + 8, r.height + 8, Math.min(18, r.height / 2 + 4), null, '#2a6fdb', 3);
    if (b.lit) {  // the shine on a button the game wants noticed: a glow, still, so an idle menu stays idle
      ctx.save();
      art.rect(ctx, r.x, r.y, r.width, r.height, Math.min(14, r.height / 2));
      ctx.clip();
      const shine = ctx.createLinearGradient(r.x, r.y, r.x + r.width, r.y + r.height);
      shine.addColorStop(0.3, 'rgba(255,255,255,0)');
      shine.addColorStop(0.45, 'rgba(255,255,255,0.6)');
      shine.addColorStop(0.6, 'rgba(255,255,255,0)');
      ctx.fillStyle = shine;
      ctx.fillRect(r.x, r.y, r.width, r.height);
      ctx.restore();
    }
    const colour = b.chosen ? '#fff' : enabled ? '#3a2a08' : '#77705e';
    let caption = b.caption;
    let px = o.px || 15;
    const room = r.width - 16 - (b.locked || b.chosen ? px * 1.3 : 0) - (b.key && o.keys ? 16 : 0);
    while (px > 9 && textWidth(caption, px, 600) > room) px -= 1;
    let cx = r.x + r.width / 2;
    if (b.locked) {
      lock(r.x + 12 + px * 0.4, r.y + r.height / 2, px * 0.8, colour);
      cx += px * 0.6;
    } else if (b.chosen) {
      tick(r.x + 12 + px * 0.4, r.y + r.height / 2, px * 0.8);
      cx += px * 0.6;
    }
    if (b.locked && b.level > 0 && r.height >= 2.6 * px) {  // why it cannot be played yet
      text(caption, cx, r.y + r.height * 0.36, px, colour, 'center', 600);
      text('Finish level ' + b.level + ' first', cx, r.y + r.height * 0.72, px * 0.72, colour, 'center', 500);
    } else {
      text(caption, cx, r.y + r.height / 2 + (pressed ? 1 : 0), px, colour, 'center', 600);
    }
    if (b.key && o.keys) text(b.key, r.x + r.width - 9, r.y + 8, 9, 'rgba(40,30,10,0.5)', 'right', 700);
  }
  function lock(x, y, s, colour) {
    ctx.strokeStyle = colour;
    ctx.lineWidth = s * 0.18;
    ctx.beginPath();
    ctx.arc(x, y - s * 0.15, s * 0.3, Math.PI, 0);
    ctx.stroke();
    art.box(ctx, x - s * 0.42, y - s * 0.15, s * 0.84, s * 0.62, s * 0.1, colour);
  }
  function tick(x, y, s) {
    ctx.strokeStyle = '#fff';
    ctx.lineWidth = s * 0.22;
    ctx.beginPath();
    ctx.moveTo(x - s * 0.4, y);
    ctx.lineTo(x - s * 0.1, y + s * 0.3);
    ctx.lineTo(x + s * 0.45, y - s * 0.35);
    ctx.stroke();
  }
  function addRect(kind, name, r, extra) {
    const rect = Object.assign({kind: kind, name: name, x: r.x, y: r.y, width: r.width, height: r.height}, extra || {});
    rects.push(rect);
    return rect;
  }

  // --- laying out the game's elements on this screen ---

  // The game's elements in rows, as it placed them on its canvas (one row per height, left to
  // right), so a panel reads as the game laid it out and wraps where this screen is narrower.
  function rowsOf(items) {
    const placed = items.filter(function (i) { return i.at; });
    const loose = items.filter(function (i) { return !i.at; });
    placed.sort(function (a, b) { return a.at[1] - b.at[1] || a.at[0] - b.at[0]; });
    const rows = [];
    for (const item of placed) {
      const row = rows[rows.length - 1];
      if (row && Math.abs(item.at[1] - row.y) < 24) row.items.push(item);
      else rows.push({y: item.at[1], items: [item]});
    }
    for (const row of rows) row.items.sort(function (a, b) { return a.at[0] - b.at[0]; });
    for (const item of loose) rows.push({y: 1e9, items: [item]});
    return rows;
  }

  // Measures and places rows inside WIDTH at scale S; returns the lines with each item's box.
  function flow(rows, width, s) {
    const lines = [];
    const bh = Math.round(44 * s), gap = Math.round(10 * s), px = 15 * s;
    for (const row of rows) {
      let line = {items: [], width: 0, height: 0};
      const push = function () { if (line.items.length) lines.push(line); line = {items: [], width: 0, height: 0}; };
      for (const item of row.items) {
        let w, h;
        if (item.type === 'button') {
          w = Math.min(width, Math.max(96 * s, textWidth(item.b.caption, px, 600) + 36 * s + 16 + (item.b.locked || item.b.chosen ? px : 0)));
          h = item.b.locked && item.b.level > 0 ? Math.round(bh * 1.3) : bh;
          if (item.b.locked && item.b.level > 0) w = Math.max(w, Math.min(width, textWidth('Finish level 00 first', px * 0.72, 500) + 40 * s));
        } else if (item.type === 'bar') {
          w = width;
          h = 30 * s;
        } else if (item.type === 'model') {
          w = Math.min(width, 260 * s);
          h = 120 * s;
        } else {
          const lpx = item.big ? 20 * s : px;
          item.lines = wrap(item.text, lpx, width, item.big ? 700 : 500);
          item.px = lpx;
          w = Math.min(width, Math.max.apply(null, item.lines.map(function (l) { return textWidth(l, lpx, item.big ? 700 : 500); })));
          h = item.lines.length * lpx * 1.35;
        }
        if (line.items.length && line.width + gap + w > width) push();
        line.items.push({item: item, w: w, h: h});
        line.width += (line.items.length > 1 ? gap : 0) + w;
        line.height = Math.max(line.height, h);
      }
      push();
    }
    return {lines: lines, gap: gap, height: lines.reduce(function (a, l) { return a + l.height; }, 0) + gap * Math.max(0, lines.length - 1)};
  }

  function itemsOf(elements, layout, skipLabels) {
    const items = [];
    for (const l of elements.labels) {
      if (skipLabels && skipLabels(l)) continue;
      const at = layout[l.name] && layout[l.name].at;
      if (layout[l.name] && layout[l.name].paint) items.push({type: 'model', paint: layout[l.name].paint, at: at});
      else items.push({type: 'label', text: l.text, at: at, name: l.name});
    }
    for (const b of elements.bars) items.push({type: 'bar', bar: b, at: null});
    for (const b of elements.buttons) {
      const info = layout[b.name] || {};
      items.push({type: 'button', b: Object.assign({}, b, {key: info.key, level: info.level}), at: info.at});
    }
    return items;
  }

  function drawFlow(f, x, y, width, ui, active, keys) {
    let top = y;
    for (const line of f.lines) {
      let left = x + (width - line.width) / 2;
      for (const cell of line.items) {
        const item = cell.item;
        const r = {x: left, y: top + (line.height - cell.h) / 2, width: cell.w, height: cell.h};
        if (item.type === 'button') {
          const b = item.b;
          button(b, r, {down: ui.down === b.name, keys: keys, px: 15 * f.s});
          const rect = addRect('button', b.name, r, {pressable: b.pressable && active, held: b.held});
          b.rect = rect;
          item.source.rect = {x: r.x, y: r.y, width: r.width, height: r.height};
        } else if (item.type === 'bar') {
          bar(item.bar.name, item.bar.fill, r, f.s);
        } else if (item.type === 'model') {
          art.showroomTractor(ctx, r.x + r.width / 2, r.y + r.height / 2, r.height * 0.9, item.paint);
        } else {
          item.lines.forEach(function (l, i) {
            text(l, r.x + r.width / 2, r.y + item.px * 0.68 + i * item.px * 1.35, item.px, ui.ink || '#2d2a22', 'center',
                 item.big ? 700 : 500);
          });
        }
        left += cell.w + f.gap;
      }
      top += line.height + f.gap;
    }
  }

  function bar(caption, fill, r, s) {
    const h = Math.max(10, r.height * 0.5);
    text(caption + ' ' + Math.round(fill * 100) + '%', r.x, r.y + h * 0.5, 13 * s, '#fff', 'left', 700);
    const bx = r.x + textWidth(caption + ' 100%', 13 * s, 700) + 10, bw = r.width - (bx - r.x);
    art.box(ctx, bx, r.y, bw, h, h / 2, 'rgba(0,0,0,0.35)', 'rgba(255,255,255,0.7)', 1.5);
    if (fill > 0) {
      const g = ctx.createLinearGradient(bx, 0, bx + bw, 0);
      g.addColorStop(0, '#7bc043');
      g.addColorStop(1, '#f3c64b');
      art.box(ctx, bx + 2, r.y + 2, Math.max(h - 4, (bw - 4) * fill), h - 4, (h - 4) / 2, g);
    }
  }

  // A card in the middle of the screen with the panel's title and its elements, scaled down
  // until it fits.
  function drawPanel(panel, layout, ui, top, bottom) {
    ctx.fillStyle = 'rgba(20,24,16,0.55)';
    ctx.fillRect(0, 0, W, H);
    const items = itemsOf(panel, layout);
    items.forEach(function (it) { if (it.type === 'button') it.source = panel.buttons.find(function (b) { return b.name === it.b.name; }); });
    const room = bottom - top - 24;
    let s = Math.max(0.85, Math.min(1.3, Math.min(W, H) / 420));
    let f, width, titleLines, titlePx;
    for (;;) {
      width = Math.min(W - 28, 760 * s) - 32 * s;
      f = flow(rowsOf(items), width, s);
      f.s = s;
      titlePx = 22 * s;
      titleLines = wrap(panel.title, titlePx, width, 800);
      const height = f.height + titleLines.length * titlePx * 1.3 + 48 * s + (panel.tap ? 24 * s : 0);
      if (height <= room || s <= 0.55) break;
      s *= 0.92;
    }
    const height = f.height + titleLines.length * titlePx * 1.3 + 48 * s + (panel.tap ? 24 * s : 0);
    const cw = width + 32 * s, cx = (W - cw) / 2, cy = top + Math.max(12, (room - height) / 2);
    ctx.save();
    ctx.shadowColor = 'rgba(0,0,0,0.4)';
    ctx.shadowBlur = 18;
    const g = ctx.createLinearGradient(0, cy, 0, cy + height);
    g.addColorStop(0, '#fffaf0');
    g.addColorStop(1, '#f1e6c8');
    art.box(ctx, cx, cy, cw, height, 18, g);
    ctx.restore();
    art.box(ctx, cx, cy, cw, height, 18, null, '#8a6a2a', 2);
    const card = {x: cx, y: cy, width: cw, height: height};
    if (panel.tap) addRect('tap', panel.tap, card, {pressable: ui.active});
    titleLines.forEach(function (l, i) { text(l, W / 2, cy + 16 * s + titlePx * 0.65 + i * titlePx * 1.3, titlePx, '#5a3a12', 'center', 800); });
    drawFlow(f, cx + 16 * s, cy + 24 * s + titleLines.length * titlePx * 1.3, width, ui, ui.active, ui.keys);
    if (panel.tap) text('Tap to close', W / 2, cy + height - 16 * s, 12 * s, '#8a7a5a', 'center', 500);
    return card;
  }

  // --- the screen over the farm ---

  function chip(str, x, y, h, align, colour, icon) {
    const px = h * 0.5;
    const w = textWidth(str, px, 700) + h * 0.7 + (icon ? h * 0.8 : 0);
    const left = align === 'right' ? x - w : align === 'center' ? x - w / 2 : x;
    art.box(ctx, left, y, w, h, h / 2, 'rgba(25,30,20,0.6)', 'rgba(255,255,255,0.35)', 1);
    if (icon === 'coin') {
      art.disc(ctx, left + h * 0.55, y + h / 2, h * 0.3, '#f2c230');
      art.disc(ctx, left + h * 0.55, y + h / 2, h * 0.2, '#ffdd66');
    }
    text(str, left + w / 2 + (icon ? h * 0.35 : 0), y + h / 2, px, colour || '#fff', 'center', 700);
    return {x: left, y: y, width: w, height: h};
  }

  function bannersOf(scene) {
    const out = {top: 0, bottom: 0, list: []};
    for (const b of scene.phone.banners) {
      const w = Math.min(W, b.width), h = b.height;
      const pos = b.position;
      const x = pos.indexOf('left') >= 0 ? 0 : pos.indexOf('right') >= 0 ? W - w : (W - w) / 2;
      const y = pos.indexOf('top') === 0 ? 0 : pos === 'center' ? (H - h) / 2 : H - h;
      if (pos.indexOf('top') === 0) out.top = Math.max(out.top, h);
      else if (pos !== 'center') out.bottom = Math.max(out.bottom, h);
      out.list.push({b: b, r: {x: x, y: y, width: w, height: h}});
    }
    return out;
  }
  function drawBanner(entry) {
    const r = entry.r;
    const g = ctx.createLinearGradient(r.x, 0, r.x + r.width, 0);
    g.addColorStop(0, '#1f4f8f');
    g.addColorStop(1, '#2f7fbf');
    art.box(ctx, r.x, r.y, r.width, r.height, 0, g, '#0c2a50', 1);
    const badge = entry.b.test ? 'Test Ad' : 'Ad';
    const bw = textWidth(badge, 10, 800) + 10;
    art.box(ctx, r.x + 6, r.y + (r.height - 16) / 2, bw, 16, 3, '#f3c64b');
    text(badge, r.x + 6 + bw / 2, r.y + r.height / 2, 10, '#3a2a08', 'center', 800);
    let px = Math.min(14, r.height * 0.3);
    const words = 'Village co-op: fresh seed, fair prices';
    while (px > 8 && textWidth(words, px, 600) > r.width - bw - 24) px -= 1;
    text(words, r.x + bw + 12 + (r.width - bw - 18) / 2, r.y + r.height / 2, px, '#fff', 'center', 600);
  }

  function typedLine(line, now) {
    if (line !== typed.line) {
      typed.line = line;
      typed.since = now;
    }
    if (!line) return '';
    const shown = Math.floor(((now - typed.since) / 1000) * 40);
    return line.slice(0, Math.max(0, shown));
  }

  // Places the game's own buttons over the farm at the height it put them on its canvas, against
  // the side they lie nearer (the farm's middle, where the player is, stays clear), nudged up clear
  // of the driving controls, the bars at the top and one another.
  const HUD = 0.88;  // the buttons over the farm, a little smaller than a panel's
  function placeHud(buttons, layout, reserved, top, bottom, s) {
    const placed = [];
    const h = Math.round(44 * s * HUD);
    for (const b of buttons) {
      const info = layout[b.name] || {};
      const at = info.at || [GAME_W / 2, GAME_H / 2];
      const w = Math.max(80 * s, textWidth(b.caption, 15 * s * HUD, 600) + 26 * s + 16);
      const side = Math.abs(at[0] - GAME_W / 2) < GAME_W * 0.08 ? 0 : at[0] < GAME_W / 2 ? -1 : 1;
      let x = side < 0 ? 8 : side > 0 ? W - w - 8 : (W - w) / 2, y = (at[1] / GAME_H) * H - h / 2;
      x = Math.max(8, Math.min(W - w - 8, x));
      y = Math.max(top + 8, Math.min(bottom - h - 8, y));
      const r = {x: x, y: y, width: w, height: h};
      const clashes = function () {
        return reserved.concat(placed.map(function (p) { return p.r; })).some(function (o) {
          return r.x < o.x + o.width + 4 && o.x < r.x + r.width + 4 && r.y < o.y + o.height + 4 && o.y < r.y + r.height + 4;
        });
      };
      for (let tries = 0; tries < 24 && clashes(); ++tries) {
        r.y -= h + 6;
        if (r.y < top + 8) {
          r.y = bottom - h - 8;
          r.x = r.x > W / 2 ? r.x - w - 8 : r.x + w + 8;
          r.x = Math.max(8, Math.min(W - w - 8, r.x));
        }
      }
      placed.push({b: Object.assign({}, b, {key: info.key}), r: r, source: b});
    }
    return placed;
  }

  // Draws the whole screen; returns whether something still moves (the camera settling, a line
  // being typed) so the page draws again even if the scene stands still.
  function draw(scene, picture, ui, now, dt) {
    fit();
    rects = [];
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    const t = now / 1000;
    const s = Math.max(0.8, Math.min(1.3, Math.min(W, H) / 420));
    let busy = false;
    // The character last picked in the menu dresses the farmer.
    picture.characters.forEach(function (name, i) {
      if (scene.panel && scene.panel.buttons.some(function (b) { return b.name === name && b.chosen; })) character = i;
    });

    const banners = bannersOf(scene);
    const playing = scene.phone.screen === 'none' && scene.quit === 'playing';
    const layerActive = {hud: playing && !scene.panel, panel: playing && !!scene.panel};

    if (picture.map) {
      busy = follow(picture, dt) || busy;
      drawWorld(picture, t);
      busy = picture.things.length > 0 || busy;  // the farm sways, puffs and pulses
    } else {
      cam.ready = false;
      drawBackdrop(t);
    }

    // The status line: the page's quit, level, timer, coins; then the objective and its bar.
    let y = banners.top + 8;
    const chipH = Math.round(34 * s);
    const quitRect = {x: 8, y: y, width: chipH, height: chipH};
    art.box(ctx, quitRect.x, quitRect.y, quitRect.width, quitRect.height, chipH / 2, 'rgba(25,30,20,0.6)', 'rgba(255,255,255,0.35)', 1);
    ctx.strokeStyle = '#fff';
    ctx.lineWidth = 2.2;
    ctx.beginPath();
    ctx.arc(quitRect.x + chipH / 2, quitRect.y + chipH / 2 + 1, chipH * 0.24, -Math.PI * 0.3, Math.PI * 1.3);
    ctx.moveTo(quitRect.x + chipH / 2, quitRect.y + chipH * 0.2);
    ctx.lineTo(quitRect.x + chipH / 2, quitRect.y + chipH * 0.5);
    ctx.stroke();
    addRect('page', 'quit', quitRect, {pressable: scene.quit === 'playing'});
    const st = scene.status;
    const statusRects = [];
    if (st.level.trim()) statusRects.push(chip(st.level.trim(), quitRect.x + chipH + 8, y, chipH, 'left'));
    if (st.timer.trim()) {
      const seconds = Number((st.timer.match(/\d+/g) || []).join(''));
      statusRects.push(chip(st.timer.trim(), W / 2, y, chipH, 'center', seconds > 0 && seconds <= 15 ? '#ff8a7a' : '#fff'));
    }
    if (st.coins.trim()) statusRects.push(chip(st.coins.trim(), W - 8, y, chipH, 'right', '#ffe680', 'coin'));
    if (st.speed_kmh !== null) {
      statusRects.push(chip(Math.abs(Math.round(st.speed_kmh)) + ' km/h' + (st.speed_kmh < -0.5 ? ' R' : ''), W - 8, y + chipH + 6, chipH * 0.85,
                            'right', st.engine_on ? '#bff3a0' : '#ddd'));
    }
    y += chipH + 6;
    if (scene.objective) {
      const o = scene.objective;
      const px = 15 * s;
      const room = Math.min(W - 16, 640 * s) - (st.speed_kmh !== null ? 100 * s : 0);
      const lines = wrap(o.text + (o.way ? '   ' + o.way : ''), px, room - 20, 600);
      const h = lines.length * px * 1.35 + 12;
      const w = Math.max.apply(null, lines.map(function (l) { return textWidth(l, px, 600); })) + 24;
      const ox = Math.max(8, (W - w) / 2 - (st.speed_kmh !== null && W < 500 ? 40 * s : 0));
      art.box(ctx, ox, y, w, h, 10, 'rgba(255,248,225,0.92)', '#b08a3a', 1.5);
      lines.forEach(function (l, i) { text(l, ox + w / 2, y + 6 + px * 0.68 + i * px * 1.35, px, '#3a2a08', 'center', 600); });
      y += h + 6;
      if (o.home) {
        chip('Home: ' + o.home, W / 2, y, chipH * 0.8, 'center', '#ffe680');
        y += chipH * 0.8 + 6;
      }
    }
    for (const b of scene.bars) {
      bar(b.name, b.fill, {x: 12, y: y, width: Math.min(W - 24, 520 * s), height: 24 * s}, s);
      y += 24 * s;
    }
    const top = y;
    const bottom = H - banners.bottom;
    // Over the farm, a band under the status lines for the player's messages: they never cover
    // the player in the middle, the objective's arrow or the game's buttons.
    const band = picture.map && !scene.panel ? Math.round(13 * s * 1.35 + 22) : 0;
    const playTop = top + band;

    // The driving controls or the walking stick, whichever the player has now.
    const reserved = [];
    let controlRects = {};
    if (layerActive.hud && picture.map && !scene.cutscene && furrowControls) {
      controlRects = furrowControls.draw(ctx, scene, picture, {width: W, height: H, top: top, bottom: bottom, s: s}, art);
      for (const name of Object.keys(controlRects)) {
        reserved.push(controlRects[name]);
        addRect('control', name, controlRects[name], {pressable: true});
      }
    } else if (furrowControls) {
      furrowControls.hide();
    }

    if (picture.map) {
      let floor = bottom;
      for (const name of Object.keys(controlRects)) floor = Math.min(floor, controlRects[name].y);
      const wanted = (playTop + Math.max(playTop + 40, floor)) / 2;
      if (centreY === null || Math.abs(wanted - centreY) < 0.5) centreY = wanted;
      else {
        centreY += (wanted - centreY) * (1 - Math.exp(-dt * 6));
        busy = true;
      }
    } else {
      centreY = null;
    }

    // The cutscene: a band at the bottom with its title and the line as it is typed; the game's
    // buttons keep clear of it, but for the skip button at its right.
    if (scene.cutscene) {
      const c = scene.cutscene;
      const px = 15 * s;
      const room = W - 40 - 110 * s;
      const line = typedLine(c.line, now);
      if (line !== (c.line || '')) busy = true;
      const lines = wrap(c.line || '', px, room, 500).slice(0, 3);
      const bh = 28 * s + lines.length * px * 1.35 + 16;
      ctx.fillStyle = 'rgba(0,0,0,0.8)';
      ctx.fillRect(0, bottom - bh, W, bh);
      text(c.title, 20, bottom - bh + 16 * s, 13 * s, '#f3c64b', 'left', 700);
      let left = line.length;
      lines.forEach(function (l, i) {
        const shown = l.slice(0, Math.max(0, left));
        left -= l.length + 1;
        text(shown, 20, bottom - bh + 28 * s + 8 + px * 0.68 + i * px * 1.35, px, '#fff', 'left', 500);
      });
      reserved.push({x: 0, y: bottom - bh, width: W - 110 * s, height: bh});
    } else {
      typedLine(null, now);
    }

    if (picture.map) drawObjective(picture, scene, t, playTop, bottom);

    // The game's buttons outside any panel.
    if (picture.map) {
      for (const p of placeHud(scene.buttons, picture.layout, reserved.concat(statusRects), playTop, bottom, s)) {
        button(p.b, p.r, {down: ui.down === p.b.name, keys: ui.keys, px: 15 * s * HUD});
        p.source.rect = {x: p.r.x, y: p.r.y, width: p.r.width, height: p.r.height};
        addRect('button', p.b.name, p.r, {pressable: p.b.pressable && layerActive.hud, held: p.b.held});
      }
      for (const l of scene.labels) {  // a label the game shows over the farm, above the controls
        const px = 14 * s;
        const w = Math.min(W - 16, textWidth(l.text, px, 600) + 20);
        art.box(ctx, (W - w) / 2, bottom - 150 * s, w, px * 1.8, 8, 'rgba(25,30,20,0.6)');
        text(l.text, W / 2, bottom - 150 * s + px * 0.9, px, '#fff', 'center', 600);
      }
    } else {
      // A screen with no farm (the splash): its title, its labels and buttons in a column.
      if (!scene.panel) text('Furrow', W / 2, top + Math.min(H * 0.16, 110), Math.min(64, W / 7), '#5a3a12', 'center', 800);
      const items = itemsOf(scene, picture.layout).map(function (it) {
        if (it.type === 'button') it.source = scene.buttons.find(function (b) { return b.name === it.b.name; });
        if (it.type === 'label' && /%$/.test(it.text.trim())) it.big = true;
        return it;
      });
      const f = flow(rowsOf(items), Math.min(W - 32, 640), s);
      f.s = s;
      drawFlow(f, (W - Math.min(W - 32, 640)) / 2, Math.max(top + H * 0.3, bottom - f.height - 40), Math.min(W - 32, 640),
               Object.assign({}, ui, {ink: '#2d2a22'}), layerActive.hud, ui.keys);
    }

    let card = null;
    if (scene.panel) {
      // A panel keeps the room of a banner at both edges once one is at either, so it stays put
      // as the top and bottom banners come in frames apart (a tap between them met nothing).
      const edge = Math.max(banners.top, banners.bottom);
      card = drawPanel(scene.panel, picture.layout, Object.assign({}, ui, {active: layerActive.panel}), top + edge - banners.top, H - edge);
    }
    // The banners are the phone's: over the game's panels too, at their anchors.
    for (const entry of banners.list) drawBanner(entry);

    drawPhone(scene, now, s);
    drawQuit(scene, s);
    return drawMessage(scene, now, s, band ? top + 4 : null, bottom, card, banners.top) || busy;
  }

  // --- the phone's own screens, over everything the game draws ---

  const ANSWER_WORDS = {'close-ad': 'Close', consent: 'Consent', decline: 'Do not consent', allow: 'Allow',
                        deny: 'Ask App Not to Track'};

  function drawPhone(scene, now, s) {
    const phone = scene.phone;
    if (phone.screen === 'none') return;
    const answerRects = {};
    const answerButton = function (word, r, colour) {
      const key = phone.answer_keys && phone.answer_keys[word];
      button({caption: ANSWER_WORDS[word] || word, pressable: true, key: key}, r, {colour: colour, px: 15 * s, keys: true});
      answerRects[word] = addRect('answer', word, r, {pressable: scene.quit === 'playing'});
    };
    if (phone.screen === 'advert') {
      const ad = phone.advert;
      const g = ctx.createLinearGradient(0, 0, W, H);
      g.addColorStop(0, '#14325e');
      g.addColorStop(1, '#3d7ab8');
      ctx.fillStyle = g;
      ctx.fillRect(0, 0, W, H);
      const scatter = function (i, k) { const v = Math.sin(i * 12.9898 + k * 78.233) * 43758.5453; return v - Math.floor(v); };
      for (let i = 0; i < 24; ++i) {  // coins falling through the advert, each at its own place and pace
        const x = scatter(i, 1) * W, fall = ((now / 1000) * (40 + scatter(i, 2) * 60) + scatter(i, 3) * (H + 40)) % (H + 40) - 20;
        art.disc(ctx, x, fall, 9 + (i % 3) * 3, 'rgba(242,194,48,0.85)');
      }
      const size = Math.min(W, H) * 0.22;
      art.showroomTractor(ctx, W / 2, H * 0.42, size, ['red', 'blue', 'green', 'yellow'][Math.floor(now / 2500) % 4]);
      text(ad.test ? 'Test Ad' : 'Advert', W / 2, H * 0.18, 26 * s, '#ffe680', 'center', 800);
      text('Farm Supply Co. — tractors for every field', W / 2, H * 0.18 + 34 * s, 14 * s, '#fff', 'center', 500);
      let status = ad.format === 'rewarded' || ad.format === 'rewarded_interstitial'
        ? (ad.reward_pending ? 'Reward in ' + Math.ceil(ad.seconds_to_reward) + ' s' : ad.rewarded ? 'Reward earned' : '')
        : '';
      if (status) chip(status, W / 2, H * 0.62, 36 * s, 'center', '#ffe680');
      const r = {x: W - 48 * s - 12, y: 12, width: 48 * s, height: 40 * s};
      if (phone.answers.indexOf('close-ad') >= 0) {
        art.box(ctx, r.x, r.y, r.width, r.height, r.height / 2, 'rgba(0,0,0,0.55)', 'rgba(255,255,255,0.8)', 1.5);
        ctx.strokeStyle = '#fff';
        ctx.lineWidth = 3;
        ctx.beginPath();
        ctx.moveTo(r.x + r.width * 0.35, r.y + r.height * 0.3);
        ctx.lineTo(r.x + r.width * 0.65, r.y + r.height * 0.7);
        ctx.moveTo(r.x + r.width * 0.65, r.y + r.height * 0.3);
        ctx.lineTo(r.x + r.width * 0.35, r.y + r.height * 0.7);
        ctx.stroke();
        answerRects['close-ad'] = addRect('answer', 'close-ad', r, {pressable: scene.quit === 'playing'});
        text('Esc', r.x + r.width / 2, r.y + r.height + 10, 10, 'rgba(255,255,255,0.75)', 'center', 700);
      }
      text(ad.format.replace(/_/g, ' '), 12, H - 16, 12, 'rgba(255,255,255,0.7)', 'left', 500);
    } else if (phone.screen === 'background') {
      ctx.fillStyle = 'rgba(10,14,10,0.85)';
      ctx.fillRect(0, 0, W, H);
      text('Furrow is in the background', W / 2, H / 2 - 10, 20 * s, '#fff', 'center', 700);
      text('Come back to this tab to play on', W / 2, H / 2 + 20 * s, 14 * s, '#ddd', 'center', 500);
    } else {
      ctx.fillStyle = 'rgba(10,14,10,0.6)';
      ctx.fillRect(0, 0, W, H);
      const tracking = phone.screen === 'tracking';
      const title = tracking ? 'Allow “Furrow” to track your activity across other companies’ apps and websites?'
        : phone.screen === 'consent_form' ? 'Your privacy choices' : 'Privacy options';
      const body = tracking ? 'Your data will be used to show you adverts that suit you better.'
        : 'Our partners would like to use data from this device to show you personalised adverts. You can change this at any time from the menu.';
      const cw = Math.min(W - 32, 420 * s), pad = 18 * s;
      const tl = wrap(title, 18 * s, cw - 2 * pad, 700), bl = wrap(body, 14 * s, cw - 2 * pad, 500);
      const bh = 44 * s;
      const stacked = tracking || cw < 360;
      const h = pad * 2 + tl.length * 24 * s + bl.length * 19 * s + 16 * s +
                (stacked ? phone.answers.length * (bh + 8 * s) : bh);
      const cx = (W - cw) / 2, cy = (H - h) / 2;
      art.box(ctx, cx, cy, cw, h, 16, '#fbfbfd', '#c8ccd8', 1);
      tl.forEach(function (l, i) { text(l, W / 2, cy + pad + 10 * s + i * 24 * s, 18 * s, '#16181f', 'center', 700); });
      let yy = cy + pad + tl.length * 24 * s + 6 * s;
      bl.forEach(function (l, i) { text(l, W / 2, yy + 10 * s + i * 19 * s, 14 * s, '#3a3d48', 'center', 500); });
      yy += bl.length * 19 * s + 16 * s;
      phone.answers.forEach(function (word, i) {
        const r = stacked
          ? {x: cx + pad, y: yy + i * (bh + 8 * s), width: cw - 2 * pad, height: bh}
          : {x: cx + pad + i * ((cw - 2 * pad + 10) / phone.answers.length), y: yy,
             width: (cw - 2 * pad - 10 * (phone.answers.length - 1)) / phone.answers.length, height: bh};
        answerButton(word, r, i === 0 ? '#4a84e0' : '#d9dde8');
      });
    }
    scene.phone.answer_rects = answerRects;
  }

  function drawQuit(scene, s) {
    if (scene.quit === 'playing') return;
    ctx.fillStyle = 'rgba(10,14,10,0.7)';
    ctx.fillRect(0, 0, W, H);
    const cw = Math.min(W - 32, 380 * s), h = 170 * s, cx = (W - cw) / 2, cy = (H - h) / 2;
    art.box(ctx, cx, cy, cw, h, 16, '#fffaf0', '#8a6a2a', 2);
    const bh = 44 * s, bw = (cw - 48 * s) / 2;
    if (scene.quit === 'asking') {
      text('Quit Furrow?', W / 2, cy + 34 * s, 22 * s, '#5a3a12', 'center', 800);
      text('Your progress is saved as you go.', W / 2, cy + 68 * s, 14 * s, '#3a2a08', 'center', 500);
      const yes = {x: cx + 16 * s, y: cy + h - bh - 18 * s, width: bw, height: bh};
      const no = {x: cx + 32 * s + bw, y: yes.y, width: bw, height: bh};
      button({caption: 'Yes, quit', pressable: true}, yes, {colour: '#e07a5f', px: 15 * s});
      button({caption: 'No, play on', pressable: true}, no, {px: 15 * s});
      addRect('page', 'quit-yes', yes, {pressable: true});
      addRect('page', 'quit-no', no, {pressable: true});
    } else if (scene.quit === 'saving') {
      text('Saving your progress…', W / 2, cy + h / 2, 18 * s, '#3a2a08', 'center', 700);
    } else {
      text('Furrow has stopped', W / 2, cy + 34 * s, 22 * s, '#5a3a12', 'center', 800);
      const save = scene.save;
      const said = save.synced ? 'Your progress is kept in this browser.'
        : save.error ? 'Progress not saved: ' + save.error : 'Your progress was not saved.';
      wrap(said, 14 * s, cw - 32 * s, 500).forEach(function (l, i) { text(l, W / 2, cy + 68 * s + i * 18 * s, 14 * s, '#3a2a08', 'center', 500); });
      const again = {x: cx + (cw - bw) / 2, y: cy + h - bh - 18 * s, width: bw, height: bh};
      button({caption: 'Play again', pressable: true}, again, {px: 15 * s});
      addRect('page', 'play-again', again, {pressable: true});
    }
  }

  // The short note for the player while the game keeps it, else a new player message for a few
  // seconds, over the bottom of the screen. Only the message's fading draws again by itself: the
  // note's going is a change of the scene.
  // A message goes AT, else over a panel's CARD: below it where there is room, else above it
  // (never over its buttons while either has room), else at the BOTTOM of the screen.
  function drawMessage(scene, now, s, at, bottom, card, ceiling) {
    const message = scene.messages[scene.messages.length - 1] || null;
    if (message !== lastMessage.text) lastMessage = {text: message, since: now};
    const fresh = message && now - lastMessage.since <= 4000;
    const shown = scene.note || (fresh ? message : null);
    if (!shown || scene.phone.screen !== 'none' || scene.cutscene) return false;
    const px = 13 * s, w = Math.min(W - 24, textWidth(shown, px, 600) + 24);
    const lines = wrap(shown, px, w - 20, 600);
    const h = lines.length * px * 1.35 + 12;
    let y = at !== null ? at : Math.min(bottom - h - 12, H * 0.62);
    if (at === null && card) {
      const below = card.y + card.height + 8, above = card.y - h - 8;
      y = below + h <= bottom - 4 ? below : above >= ceiling + 4 ? above : bottom - h - 12;
    }
    ctx.globalAlpha = scene.note ? 1 : Math.min(1, (4000 - (now - lastMessage.since)) / 500);
    art.box(ctx, (W - w) / 2, y, w, h, 10, 'rgba(25,30,20,0.8)');
    lines.forEach(function (l, i) { text(l, W / 2, y + 6 + px * 0.68 + i * px * 1.35, px, '#fff', 'center', 600); });
    ctx.globalAlpha = 1;
    return !scene.note;
  }

  // The rectangle a finger at (x, y) hits, topmost first, among those that take a press now.
  function hit(x, y) {
    for (let i = rects.length - 1; i >= 0; --i) {
      const r = rects[i];
      if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return r.pressable ? r : null;
    }
    return null;
  }

  return {
    attach: attach, fit: fit, size: size, draw: draw, take: take, takeWhole: takeWhole, wantsWhole: wantsWhole, hit: hit,
    rects: function () { return rects.slice(); },
    zoom: function (factor) { userZoom = Math.max(0.4, Math.min(3, userZoom * factor)); },
    character: function () { return character; },
  };
})();
