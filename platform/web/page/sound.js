// Sound through Web Audio, unlocked by the first key or press (browsers
// refuse audio before a gesture). The context runs only while something is
// to be heard and the page is shown: a running context costs CPU even in
// silence.
(function (T) {
  'use strict';

  var audio = {
    ctx: null,
    out: null,
    meter: null,
    buffers: new Map(),
    source: null,
    loopClip: null,   // the loop that should be playing (heard once unlocked)
    idle: false,      // the program waits for input alone (paused)
    hidden: false,    // the page is hidden: everything stands still
    running: null,    // what was last asked of the context; null: nothing yet
  };

  function unlockAudio() {
    if (audio.ctx) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    // The game's sounds are a loop and a jingle, nothing that must follow a
    // key within milliseconds: blocks of about 100 ms wake the audio threads
    // a quarter as often as the "playback" ones (about 23 ms in Chromium).
    try {
      audio.ctx = new Context({latencyHint: 0.1});
    } catch (e) {
      audio.ctx = new Context();
    }
    audio.out = audio.ctx.createGain();
    audio.out.connect(audio.ctx.destination);
    if (audio.loopClip) startSource(audio.loopClip, true);
    updateAudioState();
  }

  function bufferOf(clip) {
    var key = clip.ptr + ':' + clip.bytes;
    var b = audio.buffers.get(key);
    if (b) return b;
    var frames = Math.floor(clip.bytes / (clip.channels * (clip.bits / 8)));
    b = audio.ctx.createBuffer(clip.channels, Math.max(1, frames), clip.rate);
    for (var c = 0; c < clip.channels; c++) {
      var out = b.getChannelData(c);
      for (var i = 0; i < frames; i++) {
        var at = clip.ptr + (i * clip.channels + c) * (clip.bits / 8);
        out[i] = clip.bits === 8 ? (HEAPU8[at] - 128) / 128 : HEAP16[at >> 1] / 32768;
      }
    }
    audio.buffers.set(key, b);
    return b;
  }

  function stopSource() {
    if (!audio.source) return;
    audio.source.onended = null;
    try {
      audio.source.stop();
    } catch (e) {
    }
    audio.source.disconnect();
    audio.source = null;
  }

  function startSource(clip, loop, ended) {
    stopSource();
    var s = audio.ctx.createBufferSource();
    s.buffer = bufferOf(clip);
    s.loop = loop;
    s.connect(audio.out);
    s.onended = function () {
      if (audio.source === s) audio.source = null;
      updateAudioState();
      if (ended) ended();
    };
    audio.source = s;
    s.start();
  }

  // Its state changes later than asked, and requests take effect in order,
  // so the last one asked for is the one that holds.
  function updateAudioState() {
    if (!audio.ctx) return;
    var wanted = audio.source !== null && !(audio.idle && audio.source.loop) && !audio.hidden;
    if (wanted === audio.running) return;
    audio.running = wanted;
    if (wanted)
      audio.ctx.resume();
    else
      audio.ctx.suspend();
  }

  function clipMs(clip) {
    return (clip.bytes * 1000) / (clip.rate * clip.channels * (clip.bits / 8));
  }

  T.unlockAudio = unlockAudio;
  T.playLoop = function (clip) {
    audio.loopClip = clip;
    if (audio.ctx) startSource(clip, true);
    updateAudioState();
  };
  T.playOnce = function (clip) {
    audio.loopClip = null;
    if (!audio.ctx || T.leaving()) {
      stopSource();
      // Unheard, it takes its time all the same.
      return T.sleep(clipMs(clip));
    }
    return T.heldUntil(function (done) {
      startSource(clip, false, done);
      updateAudioState();
    });
  };
  T.stopSound = function () {
    audio.loopClip = null;
    stopSource();
    updateAudioState();
  };
  T.setIdle = function (idle) {
    if (audio.idle === idle) return;
    audio.idle = idle;
    updateAudioState();
  };
  // Suspended with the page while it is hidden; on where it was after.
  T.soundHidden = function (hidden) {
    if (audio.hidden === hidden) return;
    audio.hidden = hidden;
    updateAudioState();
  };
  // The game is over for good: nothing more is heard.
  T.soundEnded = function () {
    audio.loopClip = null;
    stopSource();
    if (audio.ctx) audio.ctx.suspend();
    audio.running = false;
  };
  // What the speaker gives out now: the largest sample of the last block.
  // The meter is put on the output only once asked for: it costs a little
  // on every block the context renders.
  T.level = function () {
    if (!audio.ctx) return 0;
    if (!audio.meter) {
      audio.meter = audio.ctx.createAnalyser();
      audio.meter.fftSize = 2048;
      audio.out.connect(audio.meter);
    }
    if (audio.ctx.state !== 'running') return 0;
    var data = new Float32Array(audio.meter.fftSize);
    audio.meter.getFloatTimeDomainData(data);
    var peak = 0;
    for (var i = 0; i < data.length; i++) peak = Math.max(peak, Math.abs(data[i]));
    return peak;
  };
  // Seconds the context adds between a block rendered and its sound out.
  T.outputLatency = function () {
    return audio.ctx ? (audio.ctx.baseLatency || 0) + (audio.ctx.outputLatency || 0) : 0;
  };
  T.audioState = function () {
    return audio.ctx ? audio.ctx.state : 'none';
  };
})(Module['tumbravu']);
