// A picture as RGBA bytes: read from and written to PNG (8 bits a channel, grey,
// RGB or RGBA, not interlaced: what the desktop tests and this harness write),
// compared, cut out.
import { readFileSync, writeFileSync } from 'node:fs';
import zlib from 'node:zlib';

const kSignature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

const crcTable = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

export class Picture {
  constructor(width, height, rgba) {
    this.width = width;
    this.height = height;
    this.rgba = rgba || Buffer.alloc(width * height * 4);
  }

  static fromRgba(width, height, rgba) {
    return new Picture(width, height, Buffer.from(rgba));
  }

  static readPng(file) {
    const data = readFileSync(file);
    if (!data.subarray(0, 8).equals(kSignature)) throw new Error(`${file}: not a PNG`);
    let pos = 8, width = 0, height = 0, depth = 0, colour = 0, interlace = 0;
    const idat = [];
    while (pos < data.length) {
      const len = data.readUInt32BE(pos);
      const type = data.toString('latin1', pos + 4, pos + 8);
      const body = data.subarray(pos + 8, pos + 8 + len);
      if (type === 'IHDR') {
        width = body.readUInt32BE(0);
        height = body.readUInt32BE(4);
        depth = body[8];
        colour = body[9];
        interlace = body[12];
      } else if (type === 'IDAT') {
        idat.push(body);
      } else if (type === 'IEND') {
        break;
      }
      pos += 12 + len;
    }
    const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[colour];
    if (depth !== 8 || !channels || interlace) {
      throw new Error(`${file}: depth ${depth}, colour type ${colour}, interlace ${interlace} not read`);
    }
    const raw = zlib.inflateSync(Buffer.concat(idat));
    const stride = width * channels;
    const rows = Buffer.alloc(stride * height);
    for (let y = 0; y < height; y++) {
      const filter = raw[y * (stride + 1)];
      const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
      const out = rows.subarray(y * stride, (y + 1) * stride);
      const prev = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : null;
      for (let i = 0; i < stride; i++) {
        const a = i >= channels ? out[i - channels] : 0;
        const b = prev ? prev[i] : 0;
        const c = prev && i >= channels ? prev[i - channels] : 0;
        const x = line[i];
        out[i] = (filter === 0 ? x : filter === 1 ? x + a : filter === 2 ? x + b
          : filter === 3 ? x + ((a + b) >> 1) : x + paeth(a, b, c)) & 0xff;
      }
    }
    const pic = new Picture(width, height);
    for (let i = 0; i < width * height; i++) {
      const s = rows.subarray(i * channels, (i + 1) * channels);
      const grey = channels <= 2;
      pic.rgba[i * 4] = s[0];
      pic.rgba[i * 4 + 1] = grey ? s[0] : s[1];
      pic.rgba[i * 4 + 2] = grey ? s[0] : s[2];
      pic.rgba[i * 4 + 3] = channels === 2 ? s[1] : channels === 4 ? s[3] : 255;
    }
    return pic;
  }

  savePng(file) {
    const head = Buffer.alloc(13);
    head.writeUInt32BE(this.width, 0);
    head.writeUInt32BE(this.height, 4);
    head[8] = 8;
    head[9] = 6;
    const stride = this.width * 4;
    const raw = Buffer.alloc((stride + 1) * this.height);
    for (let y = 0; y < this.height; y++) {
      this.rgba.copy(raw, y * (stride + 1) + 1, y * stride, (y + 1) * stride);
    }
    writeFileSync(file, Buffer.concat([kSignature, chunk('IHDR', head),
      chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]));
  }

  // The colour at x, y as 0xRRGGBB (alpha left out).
  at(x, y) {
    const i = (y * this.width + x) * 4;
    return (this.rgba[i] << 16) | (this.rgba[i + 1] << 8) | this.rgba[i + 2];
  }

  alpha(x, y) {
    return this.rgba[(y * this.width + x) * 4 + 3];
  }

  crop(x, y, width, height) {
    const out = new Picture(width, height);
    for (let row = 0; row < height; row++) {
      const from = ((y + row) * this.width + x) * 4;
      this.rgba.copy(out.rgba, row * width * 4, from, from + width * 4);
    }
    return out;
  }

  // How many pixels differ in colour (alpha left out); sizes must match.
  differences(other) {
    if (other.width !== this.width || other.height !== this.height) return Infinity;
    let n = 0;
    for (let i = 0; i < this.rgba.length; i += 4) {
      if (this.rgba[i] !== other.rgba[i] || this.rgba[i + 1] !== other.rgba[i + 1] ||
          this.rgba[i + 2] !== other.rgba[i + 2]) n++;
    }
    return n;
  }

  equals(other) {
    return this.differences(other) === 0;
  }

  // The share of pixels of exactly this colour.
  share(colour) {
    let n = 0;
    for (let y = 0; y < this.height; y++) {
      for (let x = 0; x < this.width; x++) if (this.at(x, y) === colour) n++;
    }
    return n / (this.width * this.height);
  }
}
