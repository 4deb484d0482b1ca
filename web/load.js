// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The module for a page's main thread and for its Web Workers alike, from the module's glue
// (createRosoj, which comes before this script) and the compiled WebAssembly that the page
// fetched once: neither needs the network to instantiate it.

function loadRosoj(module) {
  return createRosoj({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
      return {};
    },
  });
}

// A worker's messages: the first brings the compiled module, which `ready` is given once it is
// instantiated, with that first message; messages that come before that wait for it, then each
// goes to `handle`.
function serveOnceLoaded(ready, handle) {
  let loaded = false;
  const waiting = [];
  self.onmessage = (event) => {
    const message = event.data;
    if (message.module) {
      loadRosoj(message.module).then((module) => {
        ready(module, message);
        loaded = true;
        waiting.splice(0).forEach(handle);
      });
    } else if (!loaded) {
      waiting.push(message);
    } else {
      handle(message);
    }
  };
}
