// Loads an atlas with PixiJS's own sprite-sheet parser, in node with no browser, and checks it
// against the set it was exported from: every texture's source size, default anchor (the
// hot-spot), trim and frame, every pixel of the sprite where the frame puts it on the sheet, each
// sequence as an animation of its frames, and the documented timing (a frame's duration from the
// first sequence that shows it, else 100; a frame tag for each sequence of consecutive frames).
//
// usage: node pixi-atlas-check.mjs PIXI_DIR ATLAS.json SHEET.png FRAMES_DIR SEQUENCES.json T
// FRAMES_DIR is an export --frames of the set; T is the transparent index. Prints each fault and
// ends with status 1, or prints what matched and ends with 0.

import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { inflateSync } from "node:zlib";

const [pixiDir, atlasPath, sheetPath, framesDir, sequencesPath, transparentText] =
    process.argv.slice(2);
const transparent = Number(transparentText);

// PixiJS asks for navigator as its modules load; node 20 has none.
globalThis.navigator ??= { userAgent: "node" };
const pixiRequire = createRequire(path.join(pixiDir, "package.json"));
const { Spritesheet, Texture, TextureSource } = pixiRequire("pixi.js");
const pixiVersion = JSON.parse(
    readFileSync(path.join(pixiDir, "node_modules", "pixi.js", "package.json"), "utf8")).version;

// The indices of an 8-bit palette PNG that is not interlaced, as the exporter writes them.
function readIndexedPng(file) {
    const bytes = readFileSync(file);
    let width = 0;
    let height = 0;
    const data = [];
    for (let at = 8; at < bytes.length;) {
        const length = bytes.readUInt32BE(at);
        const type = bytes.toString("latin1", at + 4, at + 8);
        const body = bytes.subarray(at + 8, at + 8 + length);
        if (type === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || body[9] !== 3 || body[12] !== 0)
                throw new Error(`${file}: not an 8-bit palette PNG`);
        }
        if (type === "IDAT")
            data.push(body);
        at += 12 + length;
    }
    const rows = inflateSync(Buffer.concat(data));
    const pixels = new Uint8Array(width * height);
    for (let y = 0; y < height; ++y) {
        const filter = rows[y * (width + 1)];
        for (let x = 0; x < width; ++x) {
            const raw = rows[y * (width + 1) + 1 + x];
            const left = x > 0 ? pixels[y * width + x - 1] : 0;
            const up = y > 0 ? pixels[(y - 1) * width + x] : 0;
            const corner = x > 0 && y > 0 ? pixels[(y - 1) * width + x - 1] : 0;
            const p = left + up - corner;
            const paeth = Math.abs(p - left) <= Math.abs(p - up) &&
                    Math.abs(p - left) <= Math.abs(p - corner) ? left
                : Math.abs(p - up) <= Math.abs(p - corner) ? up : corner;
            const predicted = [0, left, up, (left + up) >> 1, paeth][filter];
            pixels[y * width + x] = (raw + predicted) & 255;
        }
    }
    return { width, height, pixels };
}

const faults = [];
// Objects compared with their keys in order, so that the order a writer chose does not count.
const canonical = (value) => JSON.stringify(value, (key, inner) =>
    inner && typeof inner === "object" && !Array.isArray(inner)
        ? Object.fromEntries(Object.entries(inner).sort()) : inner);
function expect(what, got, want) {
    if (canonical(got) !== canonical(want))
        faults.push(`${what}: ${canonical(got)}, expected ${canonical(want)}`);
}

const atlas = JSON.parse(readFileSync(atlasPath, "utf8"));
const sheetImage = readIndexedPng(sheetPath);
const set = JSON.parse(readFileSync(path.join(framesDir, "sprites.json"), "utf8"));
const sequences = JSON.parse(readFileSync(sequencesPath, "utf8")).sequences;
const frameName = (index) => String(index).padStart(3, "0") + ".png";

const source = new TextureSource({ width: sheetImage.width, height: sheetImage.height, resolution: 1 });
const sheet = new Spritesheet(new Texture({ source }), atlas);
await sheet.parse();

expect("texture names", Object.keys(sheet.textures).sort(), set.sprites.map((s, i) => frameName(i)));
set.sprites.forEach((sprite, index) => {
    const name = frameName(index);
    const texture = sheet.textures[name];
    if (!texture)
        return;
    const { width, height } = sprite;
    expect(`${name} source size`, [texture.orig.width, texture.orig.height], [width, height]);
    expect(`${name} anchor`, [texture.defaultAnchor.x, texture.defaultAnchor.y],
        [sprite.centre[0] / Math.max(width, 1), sprite.centre[1] / Math.max(height, 1)]);
    const trim = texture.trim ?? { x: 0, y: 0, width, height };
    const frame = texture.frame;
    expect(`${name} frame size`, [frame.width, frame.height], [trim.width, trim.height]);
    if (frame.x + frame.width > sheetImage.width || frame.y + frame.height > sheetImage.height)
        faults.push(`${name}: frame lies outside the sheet`);
    const pixels = sprite.file ? readIndexedPng(path.join(framesDir, sprite.file)).pixels : [];
    let differing = 0;
    for (let y = 0; y < height; ++y)
        for (let x = 0; x < width; ++x) {
            const inside = x >= trim.x && x < trim.x + trim.width && y >= trim.y &&
                y < trim.y + trim.height;
            const shown = inside ? sheetImage.pixels[(frame.y + y - trim.y) * sheetImage.width +
                frame.x + x - trim.x] : transparent;
            differing += shown === pixels[y * width + x] ? 0 : 1;
        }
    if (differing > 0)
        faults.push(`${name}: ${differing} of its pixels differ on the sheet`);
});

const nameOf = new Map(Object.entries(sheet.textures).map(([name, texture]) => [texture, name]));
for (const sequence of sequences)
    expect(`animation ${sequence.name}`, (sheet.animations[sequence.name] ?? []).map((t) => nameOf.get(t)),
        sequence.frames.map((frame) => frameName(frame.sprite)));
expect("animation names", Object.keys(sheet.animations).sort(), sequences.map((s) => s.name).sort());

set.sprites.forEach((sprite, index) => {
    const first = sequences.flatMap((s) => s.frames).find((frame) => frame.sprite === index);
    expect(`${frameName(index)} duration`, atlas.frames[frameName(index)]?.duration, first ? first.duration : 100);
});
const isRun = (s) => s.frames.every((frame, k) => frame.sprite === s.frames[0].sprite + k);
expect("frameTags", atlas.meta.frameTags, sequences.filter(isRun).map((s) => ({
    name: s.name, from: s.frames[0].sprite, to: s.frames[s.frames.length - 1].sprite,
    direction: s.mode === "pingpong" ? "pingpong" : "forward", ...(s.mode === "once" ? { repeat: "1" } : {}),
})));

if (faults.length > 0) {
    console.log(faults.join("\n"));
    process.exit(1);
}
console.log(`pixi.js ${pixiVersion}: ${Object.keys(sheet.textures).length} textures and ` +
    `${Object.keys(sheet.animations).length} animations match the set`);
