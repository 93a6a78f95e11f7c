// What the cost figures and the cost test share: the CPU time a browser's
// processes and threads use, read from /proc, and a bare page that shows
// the same frames as the game's attract mode, which is what the game's page
// cannot cost less than.
'use strict';

const fs = require('node:fs');

const TICK = 100;  // USER_HZ on Linux
// The block length the game's page asks of its audio context, in seconds.
const SOUND_LATENCY = 0.1;

function read(file) {
  try {
    return fs.readFileSync(file, 'utf8');
  } catch (e) {
    return null;  // gone meanwhile
  }
}

// The fields of a stat line after the name, which may hold spaces.
function statFields(text) {
  return text.slice(text.lastIndexOf(')') + 2).split(' ');
}

// A thread's CPU seconds: the scheduler's nanoseconds where the kernel
// keeps them, else the stat line's ticks, which a thread of a few
// milliseconds a second rounds by a good part over ten seconds.
function cpuSeconds(dir, stat) {
  const schedstat = read(`${dir}/schedstat`);
  if (schedstat !== null) return Number(schedstat.split(' ')[0]) / 1e9;
  const fields = statFields(stat);
  return (Number(fields[11]) + Number(fields[12])) / TICK;
}

// The process of each pid (renderer, gpu-process, utility:audio, ... or
// browser for the first) and the pids each one started.
function processTree() {
  const kinds = new Map();
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = read(`/proc/${entry}/stat`);
    const cmdline = read(`/proc/${entry}/cmdline`);
    if (stat === null || cmdline === null) continue;
    let kind = (cmdline.match(/--type=([a-z-]+)/) || [null, 'browser'])[1];
    const sub = cmdline.match(/--utility-sub-type=(\w+)/);
    if (sub) kind += ':' + sub[1];
    kinds.set(Number(entry), kind);
    const ppid = Number(statFields(stat)[1]);
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(Number(entry));
  }
  return {kinds, children};
}

// Every thread of `rootPid` and of all its descendants now: its process's
// kind, its name (a process's first thread is `main`), its CPU seconds and
// how often it went to sleep of its own accord (its wake-ups).
function snapshot(rootPid) {
  const {kinds, children} = processTree();
  const threads = new Map();
  const todo = [rootPid];
  while (todo.length) {
    const pid = todo.pop();
    todo.push(...(children.get(pid) || []));
    if (!kinds.has(pid)) continue;
    let tids = [];
    try {
      tids = fs.readdirSync(`/proc/${pid}/task`);
    } catch (e) {
      continue;
    }
    for (const tid of tids) {
      const stat = read(`/proc/${pid}/task/${tid}/stat`);
      const status = read(`/proc/${pid}/task/${tid}/status`);
      if (stat === null || status === null) continue;
      const name = Number(tid) === pid ? 'main' :
        stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')).replace(/\d+$/, '');
      threads.set(`${pid}/${tid}`, {
        kind: kinds.get(pid),
        name,
        cpu: cpuSeconds(`/proc/${pid}/task/${tid}`, stat),
        wakes: Number((status.match(/^voluntary_ctxt_switches:\s+(\d+)/m) || [0, 0])[1]),
      });
    }
  }
  return threads;
}

// What the threads alive at `to` used since `from`, in all, by kind of
// process and by `kind/thread name`. A thread that ended between the two
// counts for nothing, so a page closed before `from` cannot make it less.
function used(from, to) {
  const out = {total: 0, kinds: {}, threads: {}};
  for (const [id, t] of to) {
    const before = from.get(id) || {cpu: 0, wakes: 0};
    const cpu = t.cpu - before.cpu;
    const key = `${t.kind}/${t.name}`;
    const thread = out.threads[key] || (out.threads[key] = {cpu: 0, wakes: 0});
    thread.cpu += cpu;
    thread.wakes += t.wakes - before.wakes;
    out.kinds[t.kind] = (out.kinds[t.kind] || 0) + cpu;
    out.total += cpu;
  }
  return out;
}

// A page that shows the attract blink's frames and nothing else: a canvas
// of `width` x `height` device pixels, drawn as the game's page draws it,
// with a patch of `patch` pixels square off for 20 ms every 400 ms. With
// `sound`, a quiet loop plays in an audio context asked for as the game's.
function floorPage(width, height, patch, sound) {
  return `<!doctype html><html><body style="margin:0">
<canvas id="c" width="${width}" height="${height}"></canvas>
<script>
var g = document.getElementById('c').getContext('2d', {alpha: false, desynchronized: true});
g.fillStyle = '#c0c0c0';
g.fillRect(0, 0, ${width}, ${height});
function show(on) {
  g.fillStyle = on ? '#ff80c0' : '#008080';
  g.fillRect(8, 8, ${patch}, ${patch});
  setTimeout(show, on ? 380 : 20, !on);
}
show(true);
if (${sound ? 'true' : 'false'}) {
  var a = new AudioContext({latencyHint: ${JSON.stringify(SOUND_LATENCY)}});
  var b = a.createBuffer(1, 22050, 22050);
  var d = b.getChannelData(0);
  for (var i = 0; i < d.length; i++) d[i] = 0.1 * Math.sin(i / 8);
  var s = a.createBufferSource();
  s.buffer = b;
  s.loop = true;
  s.connect(a.destination);
  s.start();
}
</script></body></html>`;
}

module.exports = {snapshot, used, floorPage};
