// The page's side of the program, one topic a file, each adding to the one
// namespace that page.cpp calls into. The files are loaded in a fixed order
// (platform/web/CMakeLists.txt): a file uses only what the ones before it
// added, or what it is handed at run time. The browser's events never call
// the program: they are queued (input_queue.js) and handed over at its next
// wait, since the module may be suspended (ASYNCIFY) when they arrive.
Module['tumbravu'] = Module['tumbravu'] || {};
