// The farm's pictures, all drawn here from shapes, gradients and textures generated at start-up:
// one drawer per kind the scene's legend names (keyed by the kind's glyph, as the terminal's map
// tells kinds apart), each in local metres with the thing's nose pointing up the screen.
var furrowArt = (function () {
  'use strict';

  // The scene's material colours in the farm's own palette.
  const PAINT = {
    green: '#5d9c3b', darkgreen: '#3c6e2a', lime: '#8cc63f', olive: '#7b8a35', yellow: '#e6b937', gold: '#e0a82a',
    wheat: '#e3c56b', brown: '#8a5a32', orange: '#e08a2a', red: '#c9443a', darkred: '#8e2a22', blue: '#3b74c4',
    navy: '#24427a', magenta: '#b24aa8', purple: '#7d4ab2', pink: '#e27aa8', cyan: '#39b3c2', water: '#3b8fc9',
    white: '#f1eee4', grey: '#9a9a92', gray: '#9a9a92', black: '#2a2a2a',
  };
  function paint(name, fallback) {
    return PAINT[String(name || '').toLowerCase()] || fallback || '#b8b2a0';
  }
  function shade(hex, amount) {
    const n = parseInt(hex.slice(1), 16);
    const f = function (c) { return Math.max(0, Math.min(255, Math.round(c + (amount < 0 ? c : 255 - c) * amount))); };
    const r = f((n >> 16) & 255), g = f((n >> 8) & 255), b = f(n & 255);
    return '#' + ((1 << 24) | (r << 16) | (g << 8) | b).toString(16).slice(1);
  }

  // The three people the character picker offers, in its order.
  const CHARACTERS = [
    {shirt: '#2f6fb5', trousers: '#e9e3d1', head: '#f3efe3', skin: '#b9784a'},  // white turban, blue kameez
    {shirt: '#c2417e', trousers: '#f0c23b', head: '#2b1d14', skin: '#c98e5f'},  // pink kameez, yellow dupatta
    {shirt: '#efece2', trousers: '#6b4a2b', head: '#cfcfc8', skin: '#a96d44'},  // white kurta, brown waistcoat, grey hair
  ];

  // Small noise tiles made once, repeated as patterns: the ground never looks flat.
  const textures = {};
  function noiseTile(key, base, spots, size, seed) {
    if (textures[key]) return textures[key];
    const c = document.createElement('canvas');
    c.width = c.height = size;
    const g = c.getContext('2d');
    g.fillStyle = base;
    g.fillRect(0, 0, size, size);
    let s = seed;
    const rnd = function () { s = (s * 1103515245 + 12345) & 0x7fffffff; return s / 0x7fffffff; };
    for (const spot of spots) {
      const colour = spot[0], count = spot[1], radius = spot[2];
      g.fillStyle = colour;
      for (let i = 0; i < count * 3; ++i) {
        const x = rnd() * size, y = rnd() * size, r = radius * 0.8 * (0.5 + rnd());
        g.beginPath();
        g.ellipse(x, y, r, r * (0.4 + rnd() * 0.6), rnd() * Math.PI, 0, Math.PI * 2);
        g.fill();
      }
    }
    textures[key] = c;
    return c;
  }
  function pattern(ctx, key, base, spots, ppm, metres) {
    const tile = noiseTile(key, base, spots, 192, key.length * 7919 + 17);
    const p = ctx.createPattern(tile, 'repeat');
    // One tile covers `metres` of ground at any zoom, so the ground stays still under the camera.
    const scale = (metres * ppm) / 192;
    if (p && p.setTransform) p.setTransform(new DOMMatrix([scale, 0, 0, scale, 0, 0]));
    return p;
  }

  const GRASS = ['#5f9e3f', [['#6fae49', 120, 3], ['#4f8a34', 90, 2.5], ['#7fbf55', 30, 1.5]]];
  const COUNTRY = ['#7a9a4a', [['#86a656', 90, 4], ['#6b8a3f', 90, 3], ['#9aae5e', 20, 2]]];
  const SOIL = ['#a07a4c', [['#b08a5a', 80, 3], ['#8c6a40', 80, 2.5], ['#c49a66', 16, 1.5]]];
  const DARK_SOIL = ['#6f4c2c', [['#7c5834', 80, 3], ['#5e3f24', 80, 2.5]]];
  const SOWN_SOIL = ['#73502f', [['#5b8f36', 30, 1.2], ['#80603a', 60, 3], ['#63442a', 60, 2]]];
  const STUBBLE = ['#c6a758', [['#d8bb6c', 90, 2], ['#a98a45', 70, 1.5], ['#e5cd85', 30, 1]]];
  const ROAD = ['#8f8676', [['#9c9383', 90, 3], ['#7f7768', 60, 2], ['#a8a090', 20, 1.2]]];

  function rect(ctx, x, y, w, h, r) {
    ctx.beginPath();
    if (ctx.roundRect) ctx.roundRect(x, y, w, h, r || 0);
    else ctx.rect(x, y, w, h);
  }
  function box(ctx, x, y, w, h, r, fill, stroke, lineWidth) {
    rect(ctx, x, y, w, h, r);
    if (fill) { ctx.fillStyle = fill; ctx.fill(); }
    if (stroke) { ctx.strokeStyle = stroke; ctx.lineWidth = lineWidth || 0.08; ctx.stroke(); }
  }
  function disc(ctx, x, y, r, fill) {
    ctx.beginPath();
    ctx.arc(x, y, r, 0, Math.PI * 2);
    ctx.fillStyle = fill;
    ctx.fill();
  }
  // Lines running north across the footprint TH, every STEP metres from FIRST in from its west edge.
  function stripes(ctx, th, colour, width, first, step) {
    ctx.strokeStyle = colour;
    ctx.lineWidth = width;
    ctx.beginPath();
    for (let x = -th.w / 2 + first; x < th.w / 2; x += step) {
      ctx.moveTo(x, -th.d / 2);
      ctx.lineTo(x, th.d / 2);
    }
    ctx.stroke();
  }
  function shadow(ctx, w, d, lift) {
    ctx.fillStyle = 'rgba(20,30,10,0.22)';
    rect(ctx, -w / 2 + lift, -d / 2 + lift, w, d, Math.min(w, d) * 0.2);
    ctx.fill();
  }
  function wheel(ctx, x, y, w, d) {
    box(ctx, x - w / 2, y - d / 2, w, d, w * 0.3, '#262420');
    ctx.strokeStyle = '#4a4640';
    ctx.lineWidth = 0.06;
    for (let i = 1; i < 5; ++i) {
      ctx.beginPath();
      ctx.moveTo(x - w / 2, y - d / 2 + (d * i) / 5);
      ctx.lineTo(x + w / 2, y - d / 2 + (d * i) / 5);
      ctx.stroke();
    }
  }
  function roof(ctx, w, d, colour, ridgeAlongWidth) {
    const light = shade(colour, 0.18), dark = shade(colour, -0.22);
    if (ridgeAlongWidth) {
      box(ctx, -w / 2, -d / 2, w, d / 2, 0, light);
      box(ctx, -w / 2, 0, w, d / 2, 0, dark);
    } else {
      box(ctx, -w / 2, -d / 2, w / 2, d, 0, light);
      box(ctx, 0, -d / 2, w / 2, d, 0, dark);
    }
    ctx.strokeStyle = shade(colour, -0.45);
    ctx.lineWidth = 0.12;
    rect(ctx, -w / 2, -d / 2, w, d, 0);
    ctx.stroke();
  }
  function words(ctx, text, x, y, size, colour, weight) {
    ctx.save();
    ctx.scale(1 / 16, 1 / 16);
    ctx.font = (weight || '600') + ' ' + size * 16 + 'px system-ui, sans-serif';
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.fillStyle = colour;
    ctx.fillText(text, x * 16, y * 16);
    ctx.restore();
  }

  // The drawers, in metres around the thing's centre, its nose up (towards -y). `t` is the
  // page's clock in seconds, for what sways, pulses or puffs; `thing` carries w, d, colour,
  // playing and, for the farmer, the character to dress him as.
  const drawers = {
    '.': function (ctx, th, t, ppm) {  // grass
      ctx.fillStyle = pattern(ctx, 'grass', GRASS[0], GRASS[1], ppm, 6);
      ctx.fillRect(-th.w / 2, -th.d / 2, th.w, th.d);
    },
    '#': function (ctx, th) {  // fence
      const long = Math.max(th.w, th.d), along = th.w >= th.d;
      ctx.save();
      if (!along) ctx.rotate(Math.PI / 2);
      box(ctx, -long / 2, -0.12, long, 0.24, 0.1, '#8a6138');
      box(ctx, -long / 2, -0.32, long, 0.12, 0.05, '#a7794a');
      for (let x = -long / 2; x <= long / 2; x += 2) box(ctx, x - 0.18, -0.3, 0.36, 0.6, 0.08, '#6d4a28');
      ctx.restore();
    },
    '=': function (ctx, th, t, ppm) {  // road or track
      ctx.fillStyle = pattern(ctx, 'road', ROAD[0], ROAD[1], ppm, 5);
      box(ctx, -th.w / 2, -th.d / 2, th.w, th.d, 0.4, null);
      ctx.fill();
      ctx.strokeStyle = 'rgba(70,60,45,0.35)';
      ctx.lineWidth = 0.25;
      ctx.stroke();
      if (Math.max(th.w, th.d) > 30) {  // the main road's centre line
        ctx.setLineDash([2, 2]);
        ctx.strokeStyle = 'rgba(245,240,220,0.7)';
        ctx.lineWidth = 0.15;
        ctx.beginPath();
        if (th.w > th.d) { ctx.moveTo(-th.w / 2, 0); ctx.lineTo(th.w / 2, 0); } else { ctx.moveTo(0, -th.d / 2); ctx.lineTo(0, th.d / 2); }
        ctx.stroke();
        ctx.setLineDash([]);
      }
    },
    '~': function (ctx, th, t) {  // water
      const g = ctx.createLinearGradient(-th.w / 2, 0, th.w / 2, 0);
      g.addColorStop(0, '#2f77b3');
      g.addColorStop(0.5, '#4aa3da');
      g.addColorStop(1, '#2f77b3');
      box(ctx, -th.w / 2, -th.d / 2, th.w, th.d, 0.5, g, '#6f5a3a', 0.2);
      ctx.strokeStyle = 'rgba(255,255,255,0.45)';
      ctx.lineWidth = 0.1;
      for (let y = -th.d / 2 + 1; y < th.d / 2; y += 1.6) {
        const o = Math.sin(t * 1.5 + y) * 0.3;
        ctx.beginPath();
        ctx.moveTo(-th.w * 0.25 + o, y);
        ctx.quadraticCurveTo(o, y - 0.3, th.w * 0.25 + o, y);
        ctx.stroke();
      }
    },
    '-': function (ctx, th, t, ppm) {  // unploughed soil
      ctx.fillStyle = pattern(ctx, 'soil', SOIL[0], SOIL[1], ppm, 5);
      ctx.fillRect(-th.w / 2, -th.d / 2, th.w, th.d);
      ctx.strokeStyle = 'rgba(90,60,30,0.5)';
      ctx.lineWidth = 0.2;
      ctx.strokeRect(-th.w / 2, -th.d / 2, th.w, th.d);
    },
    '|': function (ctx, th, t, ppm) {  // ploughed soil: dark rows running north
      ctx.fillStyle = pattern(ctx, 'dark', DARK_SOIL[0], DARK_SOIL[1], ppm, 5);
      ctx.fillRect(-th.w / 2, -th.d / 2, th.w, th.d);
      stripes(ctx, th, 'rgba(40,25,12,0.55)', 0.18, 0.4, 0.8);
    },
    '"': function (ctx, th, t) {  // furrow mark: a stake with a ribbon to plough over
      disc(ctx, 0, 0, 0.42, 'rgba(120,80,40,0.35)');
      box(ctx, -0.08, -0.4, 0.16, 0.8, 0.05, '#6b4523');
      const flap = Math.sin(t * 4) * 0.08;
      ctx.beginPath();
      ctx.moveTo(0.08, -0.4);
      ctx.lineTo(0.5, -0.28 + flap);
      ctx.lineTo(0.08, -0.12);
      ctx.fillStyle = '#f0c23b';
      ctx.fill();
    },
    'o': function (ctx) {  // seed mark: a small heap of seed
      disc(ctx, 0, 0, 0.42, '#7a5632');
      disc(ctx, -0.1, -0.08, 0.16, '#e8d89a');
      disc(ctx, 0.12, 0.02, 0.14, '#d9c47e');
      disc(ctx, -0.02, 0.14, 0.12, '#efe2ac');
      ctx.strokeStyle = '#5d9c3b';
      ctx.lineWidth = 0.08;
      ctx.beginPath();
      ctx.arc(0, 0, 0.45, 0, Math.PI * 2);
      ctx.stroke();
    },
    ':': function (ctx, th, t, ppm) {  // sown soil: rows with tiny green shoots
      ctx.fillStyle = pattern(ctx, 'sown', SOWN_SOIL[0], SOWN_SOIL[1], ppm, 4);
      ctx.fillRect(-th.w / 2, -th.d / 2, th.w, th.d);
      if (th.w * th.d <= 4) {
        ctx.fillStyle = '#79b84a';
        for (let i = -1; i <= 1; ++i) disc(ctx, i * 0.3, Math.sin(i) * 0.1, 0.07, '#79b84a');
      }
    },
    ',': function (ctx, th, t) {  // thirsty young wheat: pale, drooping shoots
      disc(ctx, 0, 0, 0.45, 'rgba(110,80,40,0.5)');
      ctx.strokeStyle = '#b8b24a';
      ctx.lineWidth = 0.07;
      for (let i = 0; i < 5; ++i) {
        const a = (i / 5) * Math.PI * 2 + Math.sin(t + i) * 0.05;
        ctx.beginPath();
        ctx.moveTo(0, 0);
        ctx.quadraticCurveTo(Math.cos(a) * 0.25, Math.sin(a) * 0.25, Math.cos(a) * 0.4, Math.sin(a) * 0.4 + 0.1);
        ctx.stroke();
      }
    },
    'Y': function (ctx, th, t) {  // ripe wheat: golden heads that sway
      const sway = Math.sin(t * 1.3 + th.x * 0.7 + th.z * 0.3) * 0.06;
      disc(ctx, 0, 0, 0.5, '#c9a13e');
      for (let i = 0; i < 6; ++i) {
        const a = (i / 6) * Math.PI * 2;
        ctx.save();
        ctx.translate(Math.cos(a) * 0.24 + sway, Math.sin(a) * 0.24);
        ctx.rotate(a);
        box(ctx, -0.07, -0.16, 0.14, 0.32, 0.07, '#f2d36b');
        ctx.restore();
      }
      disc(ctx, sway, 0, 0.12, '#e8c24f');
    },
    'x': function (ctx, th, t, ppm) {  // cut wheat: stubble, bundles on a single cell
      ctx.fillStyle = pattern(ctx, 'stubble', STUBBLE[0], STUBBLE[1], ppm, 4);
      ctx.fillRect(-th.w / 2, -th.d / 2, th.w, th.d);
      if (th.w * th.d <= 4) {
        ctx.strokeStyle = '#a5843c';
        ctx.lineWidth = 0.06;
        for (let i = -2; i <= 2; ++i) {
          ctx.beginPath();
          ctx.moveTo(i * 0.15, -0.35);
          ctx.lineTo(i * 0.15, 0.35);
          ctx.stroke();
        }
      }
    },
    '&': function (ctx, th, t) {  // tree
      const r = Math.max(th.w, th.d) * 0.75;
      disc(ctx, r * 0.25, r * 0.25, r, 'rgba(20,40,10,0.28)');
      const g = ctx.createRadialGradient(-r * 0.3, -r * 0.3, r * 0.1, 0, 0, r);
      g.addColorStop(0, '#6fb04a');
      g.addColorStop(1, '#2f6a25');
      disc(ctx, 0, 0, r, g);
      for (let i = 0; i < 5; ++i) {
        const a = i * 1.26 + Math.sin(t * 0.8 + i) * 0.03;
        disc(ctx, Math.cos(a) * r * 0.5, Math.sin(a) * r * 0.5, r * 0.38, 'rgba(120,190,80,0.35)');
      }
    },
    '+': function (ctx, th, t) {  // a spot to walk or drive into
      const pulse = 0.5 + 0.5 * Math.sin(t * 3);
      box(ctx, -th.w / 2, -th.d / 2, th.w, th.d, 0.5, 'rgba(57,179,194,' + (0.18 + pulse * 0.12) + ')');
      ctx.setLineDash([0.5, 0.35]);
      ctx.strokeStyle = '#e9fbff';
      ctx.lineWidth = 0.16;
      ctx.stroke();
      ctx.setLineDash([]);
    },
    'V': function (ctx, th, t) {  // marker: the task starts here
      const bob = Math.sin(t * 3) * 0.25, ring = (t % 1.5) / 1.5;
      ctx.strokeStyle = 'rgba(178,74,168,' + (1 - ring) + ')';
      ctx.lineWidth = 0.18;
      ctx.beginPath();
      ctx.arc(0, 0, 0.6 + ring * 2.2, 0, Math.PI * 2);
      ctx.stroke();
      disc(ctx, 0, 0, 0.55, 'rgba(50,20,50,0.3)');
      ctx.beginPath();
      ctx.moveTo(0, 0.2 + bob);
      ctx.lineTo(-0.75, -1.1 + bob);
      ctx.lineTo(0.75, -1.1 + bob);
      ctx.closePath();
      ctx.fillStyle = '#d05cc4';
      ctx.fill();
      ctx.strokeStyle = '#fff';
      ctx.lineWidth = 0.1;
      ctx.stroke();
    },
    'H': function (ctx, th) {  // farmhouse
      shadow(ctx, th.w, th.d, 0.5);
      roof(ctx, th.w, th.d, '#b9473b', true);
      box(ctx, -th.w * 0.1, th.d / 2 - 0.2, th.w * 0.2, 0.4, 0.1, '#5a3a22');
      box(ctx, th.w * 0.25, -th.d * 0.35, 0.8, 0.8, 0.1, '#7d7d76');  // chimney
    },
    'S': function (ctx, th) {  // tractor shed: corrugated roof
      shadow(ctx, th.w, th.d, 0.5);
      box(ctx, -th.w / 2, -th.d / 2, th.w, th.d, 0.1, '#a9b0b3');
      stripes(ctx, th, 'rgba(60,70,75,0.5)', 0.1, 0.5, 0.5);
      box(ctx, -th.w / 2, th.d / 2 - 0.35, th.w, 0.35, 0, '#6d7478');
    },
    'W': function (ctx, th, t) {  // tubewell: pump house and its pool
      box(ctx, -th.w / 2, -th.d / 2, th.w, th.d, 0.4, '#b7b1a1');
      disc(ctx, th.w * 0.18, th.d * 0.18, Math.min(th.w, th.d) * 0.28, '#3f93cf');
      ctx.strokeStyle = 'rgba(255,255,255,0.6)';
      ctx.lineWidth = 0.08;
      ctx.beginPath();
      ctx.arc(th.w * 0.18, th.d * 0.18, Math.min(th.w, th.d) * 0.12 + (t % 1) * 0.3, 0, Math.PI * 2);
      ctx.stroke();
      box(ctx, -th.w / 2 + 0.3, -th.d / 2 + 0.3, th.w * 0.45, th.d * 0.45, 0.1, '#3a9fae');
      box(ctx, -th.w * 0.05, -th.d * 0.05, 0.5, 0.25, 0.05, '#5c6a70');
    },
    'D': function (ctx, th) {  // harvester dealer: a showroom with a striped awning
      shadow(ctx, th.w, th.d, 0.5);
      roof(ctx, th.w, th.d * 0.8, '#8d5aa8', true);
      for (let i = 0; i < 8; ++i)
        box(ctx, -th.w / 2 + (th.w / 8) * i, th.d * 0.3, th.w / 8, th.d * 0.2, 0, i % 2 ? '#f1eee4' : '#b24aa8');
    },
    'G': function (ctx, th) {  // grain market: a yard of sacks under a roof
      shadow(ctx, th.w, th.d, 0.5);
      box(ctx, -th.w / 2, -th.d / 2, th.w, th.d, 0.2, '#cdb27a');
      roof(ctx, th.w, th.d * 0.45, '#c8902c', false);
      for (let i = 0; i < 6; ++i)
        box(ctx, -th.w / 2 + 0.6 + i * (th.w - 1.2) / 6, th.d * 0.12, (th.w - 1.6) / 6, th.d * 0.28, 0.3, '#e9d9a8', '#a88c58', 0.06);
    },
    'c': function (ctx, th) {  // vegetable cart
      wheel(ctx, -th.w / 2 - 0.05, 0, 0.18, 0.6);
      wheel(ctx, th.w / 2 + 0.05, 0, 0.18, 0.6);
      box(ctx, -th.w / 2, -th.d / 2, th.w, th.d, 0.1, '#9b6a3a');
      const veg = ['#d9472f', '#f0a030', '#5ea83a', '#8e3a8a', '#f2e05a'];
      for (let i = 0; i < 10; ++i) disc(ctx, -th.w / 2 + 0.2 + (i % 5) * (th.w - 0.4) / 4, i < 5 ? -0.15 : 0.18, 0.14, veg[(i * 3) % 5]);
    },
    'J': function (ctx, th) {  // juice stall: a striped canopy and a row of glasses
      for (let i = 0; i < 6; ++i) box(ctx, -th.w / 2 + (th.w / 6) * i, -th.d / 2, th.w / 6, th.d * 0.7, 0, i % 2 ? '#f7f1df' : '#e0662f');
      box(ctx, -th.w / 2, th.d * 0.2, th.w, th.d * 0.3, 0.08, '#8a5a32');
      for (let i = 0; i < 4; ++i) disc(ctx, -th.w * 0.35 + i * th.w * 0.23, th.d * 0.35, 0.1, '#f5a623');
    },
    'B': function (ctx, th) {  // welcome board
      box(ctx, -0.1 - th.w * 0.35, th.d * 0.2, 0.2, 0.5, 0, '#6b4523');
      box(ctx, -0.1 + th.w * 0.35, th.d * 0.2, 0.2, 0.5, 0, '#6b4523');
      box(ctx, -th.w * 0.75, -th.d * 0.6, th.w * 1.5, th.d, 0.15, '#f3ead0', '#6b4523', 0.12);
      words(ctx, 'Welcome', 0, -th.d * 0.1, 0.5, '#5a3a22', '700');
    },
    '!': function (ctx) {  // sign
      box(ctx, -0.06, 0, 0.12, 0.5, 0, '#6b4523');
      ctx.beginPath();
      ctx.moveTo(0, -0.55);
      ctx.lineTo(0.5, 0.25);
      ctx.lineTo(-0.5, 0.25);
      ctx.closePath();
      ctx.fillStyle = '#d84a3a';
      ctx.fill();
      words(ctx, '!', 0, -0.02, 0.55, '#fff', '800');
    },
    'T': function (ctx, th, t) {  // tractor: bonnet forward, big rear wheels, the seat behind
      const w = th.w, d = th.d, body = paint(th.colour, '#c9443a');
      shadow(ctx, w, d, 0.35);
      wheel(ctx, -w / 2 + 0.28, d * 0.22, 0.56, d * 0.36);
      wheel(ctx, w / 2 - 0.28, d * 0.22, 0.56, d * 0.36);
      wheel(ctx, -w * 0.33, -d * 0.3, 0.34, d * 0.2);
      wheel(ctx, w * 0.33, -d * 0.3, 0.34, d * 0.2);
      box(ctx, -w * 0.2, -d / 2, w * 0.4, d * 0.58, 0.25, body, shade(body, -0.4), 0.07);  // bonnet
      ctx.fillStyle = shade(body, -0.3);
      for (let y = -d / 2 + 0.35; y < -0.2; y += 0.3) ctx.fillRect(-w * 0.12, y, w * 0.24, 0.08);  // grille vents
      box(ctx, -w * 0.32, 0, w * 0.64, d * 0.42, 0.2, shade(body, 0.12), shade(body, -0.4), 0.07);  // fenders and cab floor
      box(ctx, -w * 0.14, d * 0.12, w * 0.28, d * 0.18, 0.1, '#2d2b28');  // seat
      disc(ctx, w * 0.12, -d * 0.18, 0.11, '#3a3a3a');  // exhaust
      if (th.engine) {  // a puff from the exhaust while the engine runs
        const p = (t * 2) % 1;
        disc(ctx, w * 0.12 + p * 0.5, -d * 0.18 + p * 0.9, 0.12 + p * 0.25, 'rgba(90,90,90,' + (0.45 * (1 - p)) + ')');
      }
    },
    'C': function (ctx, th, t) {  // harvester: the header and reel across the front, the grain pipe aside
      const w = th.w, d = th.d, body = paint(th.colour, '#e6b937');
      shadow(ctx, w, d, 0.4);
      wheel(ctx, -w * 0.38, -d * 0.05, 0.7, d * 0.26);
      wheel(ctx, w * 0.38, -d * 0.05, 0.7, d * 0.26);
      box(ctx, -w * 0.34, -d * 0.3, w * 0.68, d * 0.8, 0.3, body, shade(body, -0.4), 0.08);
      box(ctx, -w / 2, -d / 2, w, d * 0.2, 0.1, '#9a9a92', '#55554f', 0.08);  // the header
      ctx.strokeStyle = '#55554f';
      ctx.lineWidth = 0.07;
      const turn = (t * 3) % 0.5;
      for (let x = -w / 2 + turn; x < w / 2; x += 0.5) {
        ctx.beginPath();
        ctx.moveTo(x, -d / 2);
        ctx.lineTo(x, -d / 2 + d * 0.2);
        ctx.stroke();
      }
      box(ctx, -w * 0.18, -d * 0.22, w * 0.36, d * 0.24, 0.15, 'rgba(160,210,230,0.85)', '#333', 0.06);  // cab glass
      box(ctx, w * 0.3, d * 0.05, w * 0.45, 0.35, 0.15, shade(body, -0.15));  // grain pipe
    },
    't': function (ctx, th) {  // trolley
      const w = th.w, d = th.d;
      shadow(ctx, w, d, 0.3);
      wheel(ctx, -w / 2 - 0.05, d * 0.12, 0.3, d * 0.3);
      wheel(ctx, w / 2 + 0.05, d * 0.12, 0.3, d * 0.3);
      box(ctx, -w / 2, -d * 0.38, w, d * 0.86, 0.15, '#c79a3a', '#7a5a1e', 0.1);
      ctx.strokeStyle = 'rgba(120,85,30,0.6)';
      ctx.lineWidth = 0.08;
      for (let y = -d * 0.3; y < d * 0.45; y += 0.5) {
        ctx.beginPath();
        ctx.moveTo(-w / 2 + 0.1, y);
        ctx.lineTo(w / 2 - 0.1, y);
        ctx.stroke();
      }
      box(ctx, -0.08, -d / 2, 0.16, d * 0.14, 0, '#555');  // the hitch
    },
    '%': function (ctx, th) {  // plough: a frame with its shares set at a slant
      const w = th.w, d = th.d;
      box(ctx, -w / 2, -d * 0.15, w, d * 0.3, 0.08, '#5a5550');
      box(ctx, -0.08, -d / 2, 0.16, d * 0.4, 0, '#5a5550');
      for (let i = 0; i < 3; ++i) {
        ctx.save();
        ctx.translate(-w * 0.33 + i * w * 0.33, d * 0.15);
        ctx.rotate(-0.5);
        box(ctx, -0.14, -0.3, 0.28, 0.6, 0.1, '#c8c4bb', '#4a4640', 0.05);
        ctx.restore();
      }
    },
    's': function (ctx, th) {  // seed drill: a hopper over a row of tubes
      const w = th.w, d = th.d;
      box(ctx, -w / 2, -d * 0.3, w, d * 0.5, 0.12, '#4f8f34', '#2e5a1e', 0.08);
      box(ctx, -w / 2 + 0.2, -d * 0.22, w - 0.4, d * 0.2, 0.06, '#e6d690');
      for (let x = -w / 2 + 0.25; x < w / 2; x += 0.4) box(ctx, x - 0.05, d * 0.2, 0.1, d * 0.28, 0, '#3a3a3a');
      box(ctx, -0.08, -d / 2, 0.16, d * 0.2, 0, '#555');
    },
    '*': function (ctx, th, t) {  // dust and seed thrown up behind a machine
      for (let i = 0; i < 6; ++i) {
        const p = (t * 1.6 + i / 6) % 1;
        const x = (i / 5 - 0.5) * th.w * 0.9, y = th.d * (p - 0.5);
        disc(ctx, x + Math.sin(t * 3 + i) * 0.2, y, 0.25 + p * 0.45, 'rgba(190,160,110,' + (0.45 * (1 - p)) + ')');
      }
    },
    '@': function (ctx, th, t) {  // the farmer, seen from above in the chosen character's clothes
      const c = CHARACTERS[th.character || 0] || CHARACTERS[0];
      // Drawn larger than his footprint: a person a metre across is a speck on a phone.
      const s = Math.max(th.w, th.d) * 1.6;
      if (!th.seated) disc(ctx, 0.12 * s, 0.12 * s, 0.42 * s, 'rgba(20,30,10,0.25)');
      if (!th.seated && th.walking) {  // feet swing as he walks
        const step = Math.sin(t * 10) * 0.18 * s;
        box(ctx, -0.2 * s, -0.1 * s + step, 0.14 * s, 0.26 * s, 0.06 * s, c.trousers);
        box(ctx, 0.06 * s, -0.1 * s - step, 0.14 * s, 0.26 * s, 0.06 * s, c.trousers);
      }
      ctx.beginPath();
      ctx.ellipse(0, 0, 0.42 * s, 0.24 * s, 0, 0, Math.PI * 2);
      ctx.fillStyle = c.shirt;
      ctx.fill();
      ctx.strokeStyle = shade(c.shirt, -0.4);
      ctx.lineWidth = 0.04 * s;
      ctx.stroke();
      if (c === CHARACTERS[1]) {  // the dupatta across the shoulders
        box(ctx, -0.4 * s, -0.02 * s, 0.8 * s, 0.12 * s, 0.05 * s, c.trousers);
      }
      if (c === CHARACTERS[2]) box(ctx, -0.2 * s, -0.18 * s, 0.4 * s, 0.36 * s, 0.08 * s, c.trousers);  // waistcoat
      disc(ctx, 0, -0.06 * s, 0.2 * s, c.skin);
      disc(ctx, 0, 0.0, 0.19 * s, c.head);
      disc(ctx, 0, -0.2 * s, 0.05 * s, c.skin);  // the nose: which way he faces
    },
  };

  // A thing of a kind the legend does not name (or no legend at all): its glyph on a plain tile.
  function unknown(ctx, th) {
    box(ctx, -th.w / 2, -th.d / 2, th.w, th.d, 0.1, paint(th.colour), 'rgba(0,0,0,0.4)', 0.06);
    if (th.glyph) words(ctx, th.glyph, 0, 0, Math.min(th.w, th.d) * 0.8, '#222', '700');
  }

  function draw(ctx, glyph, thing, t, ppm) {
    (drawers[glyph] || unknown)(ctx, thing, t, ppm);
  }

  // The open country past the farm's fence, drawn under everything.
  function country(ctx, ppm) { return pattern(ctx, 'country', COUNTRY[0], COUNTRY[1], ppm, 8); }

  // A tractor as the shop shows it: side on, in its paint.
  function showroomTractor(ctx, x, y, size, colour) {
    const body = paint(colour, '#c9443a');
    ctx.save();
    ctx.translate(x, y);
    ctx.scale(size, size);
    const glow = ctx.createRadialGradient(0, 0.1, 0.05, 0, 0.1, 1.1);
    glow.addColorStop(0, 'rgba(255,250,220,0.9)');
    glow.addColorStop(1, 'rgba(255,250,220,0)');
    disc(ctx, 0, 0.1, 1.1, glow);
    box(ctx, -0.9, 0.48, 1.8, 0.08, 0.04, 'rgba(0,0,0,0.2)');
    box(ctx, -0.15, -0.55, 0.5, 0.55, 0.06, 'rgba(150,200,220,0.8)', shade(body, -0.45), 0.04);  // cab
    box(ctx, -0.25, -0.05, 0.95, 0.32, 0.08, body, shade(body, -0.45), 0.04);  // bonnet
    box(ctx, -0.7, -0.1, 0.55, 0.4, 0.06, shade(body, -0.1), shade(body, -0.45), 0.04);
    box(ctx, 0.55, -0.22, 0.05, 0.2, 0.02, '#333');  // exhaust
    const tyre = function (cx, cy, r) {
      disc(ctx, cx, cy, r, '#262420');
      disc(ctx, cx, cy, r * 0.55, '#d9d4c4');
      disc(ctx, cx, cy, r * 0.2, shade(body, -0.2));
    };
    tyre(-0.48, 0.28, 0.3);
    tyre(0.5, 0.36, 0.18);
    ctx.restore();
  }

  return {draw: draw, paint: paint, shade: shade, country: country, box: box, disc: disc, rect: rect,
          showroomTractor: showroomTractor, CHARACTERS: CHARACTERS};
})();
