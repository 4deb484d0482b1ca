// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The module for the page's main thread and for the experiment's Web Worker alike, from the
// module's glue (createRosoj, which comes before this script) and the compiled WebAssembly that
// the page fetched once: neither needs the network to instantiate it.

function loadRosoj(module) {
  return createRosoj({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
      return {};
    },
  });
}
