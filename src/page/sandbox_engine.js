// The sandbox's engine: the program's own tree and trace built as
// WebAssembly (avl_engine.wasm), which the page carries in base64 and starts
// itself, with no request. It asks the system for almost nothing, and what
// it asks (the WASI calls of its C library) is answered here: writes are
// collected, the environment is empty, the files are none.
"use strict";

var SandboxEngine = (function () {
  var ENOSYS = 52, EBADF = 8;

  function bytesOf(base64) {
    if (typeof atob === "function") {
      var text = atob(base64), bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
      return bytes;
    }
    return new Uint8Array(Buffer.from(base64, "base64"));
  }

  // Returns a promise of an engine made from the module's bytes in base64:
  // {run(answers) -> {status, records, dialogue, pageRecords}}, where
  // `answers` is what the program would read on standard input, `records`
  // what `avl --trace=json` writes on standard error (one JSON record a
  // line), `dialogue` what it writes on standard output, and `pageRecords`
  // the records the page of `avl --html` carries (page_records.h). Each run starts from an
  // empty tree. A run that fails (the module out of memory) throws, and the
  // module is started anew for the next.
  function start(base64) {
    var bytes = bytesOf(base64);
    return WebAssembly.compile(bytes).then(function (module) {
      var instance = null, said = "";
      function memory() { return instance.exports.memory; }
      function view() { return new DataView(memory().buffer); }
      var calls = {
        environ_sizes_get: function (count, size) {
          view().setUint32(count, 0, true);
          view().setUint32(size, 0, true);
          return 0;
        },
        environ_get: function () { return 0; },
        fd_write: function (fd, iovs, count, written) {
          var v = view(), total = 0;
          for (var k = 0; k < count; k++) {
            var at = v.getUint32(iovs + 8 * k, true), length = v.getUint32(iovs + 8 * k + 4, true);
            if (fd === 2) said += new TextDecoder().decode(new Uint8Array(memory().buffer, at, length));
            total += length;
          }
          v.setUint32(written, total, true);
          return 0;
        },
        fd_close: function () { return EBADF; },
        fd_seek: function () { return EBADF; },
        proc_exit: function (code) { throw new Error("the engine stopped, status " + code); }
      };
      var imports = { wasi_snapshot_preview1: {} };
      WebAssembly.Module.imports(module).forEach(function (wanted) {
        var table = imports[wanted.module] || (imports[wanted.module] = {});
        table[wanted.name] = calls[wanted.name] || function () { return ENOSYS; };
      });
      function make() {
        return WebAssembly.instantiate(module, imports).then(function (made) {
          instance = made;
          instance.exports._initialize();
        });
      }
      function text(at, size) {
        return new TextDecoder().decode(new Uint8Array(memory().buffer, at, size));
      }
      return make().then(function () {
        var broken = false;
        return {
          // Returns the answers of the drill of `operations` operations
          // from `seed` (0 to 2^32 - 1), as `avl --drill=N:SEED` runs it.
          drill: function (operations, seed) {
            var e = instance.exports;
            var size = e.avl_drill(operations, seed >>> 0);
            return text(e.avl_drill_text(), size);
          },
          run: function (answers) {
            if (broken) throw new Error("the sandbox's engine is being made anew; try again");
            var e = instance.exports;
            var input = new TextEncoder().encode(answers);
            try {
              new Uint8Array(memory().buffer, e.avl_input(input.length), input.length).set(input);
              var status = e.avl_run();
              return { status: status, records: text(e.avl_records(), e.avl_records_size()),
                       dialogue: text(e.avl_dialogue(), e.avl_dialogue_size()),
                       pageRecords: text(e.avl_page_records(), e.avl_page_records_size()) };
            } catch (failure) {
              // A module that failed inside is not used again.
              broken = true;
              make().then(function () { broken = false; });
              throw new Error("the sandbox's engine stopped, most likely out of memory: " +
                              (said.trim() || failure.message));
            }
          }
        };
      });
    });
  }

  return { start: start };
})();

if (typeof module !== "undefined") module.exports = SandboxEngine;
