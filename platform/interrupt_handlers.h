#pragma once

// Between CInterruptWatch, which is the same on every system, and the system's own handlers of an
// interruption, which each platform's folder defines.

// Installs the system's handlers once the watch can be woken: Ctrl-C and SIGTERM on POSIX; Ctrl-C,
// Ctrl-Break and the console's close on Windows. Each handler calls HearInterrupt.
void AddInterruptHandlers();

// Puts back the handlers that were there before. Once it returns, no handler of the watch starts
// any more; one that has started may still be running.
void RemoveInterruptHandlers();

// What every handler does, on whatever thread the system runs it, also inside a signal handler:
// notes the interruption and wakes the loop of the watch, if one lives. Takes no lock.
void HearInterrupt();
