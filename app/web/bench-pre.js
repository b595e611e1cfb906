// The benchmark page takes its command line from its address: bench.html?--benchmark_filter=X
var Module = typeof Module !== 'undefined' ? Module : {};
Module.arguments = decodeURIComponent(location.search.slice(1)).split('&').filter(Boolean);
Module.onExit = function (code) { document.title = 'done ' + code; };
