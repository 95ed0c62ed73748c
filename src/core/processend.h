#pragma once
// The end of a program once its work is done: main returns FinishProcess(code).
//
// On Windows (MinGW) the process ends right there, with that exit code, as soon as the C streams
// are flushed: the application object's destruction and the runtime's clean-up after main (static
// destructors, each DLL's unloading) are left to the system. Both were seen to fail under Wine
// after everything of ours had been done and written: the application object's destruction at
// times crashes in the heap while Qt's gesture manager is deleted with it, and libstdc++-6.dll's
// unloading at times waits forever for winpthreads' key lock after Qt's pool threads have ended
// (a process that hangs without a window). Call it only when every file is closed and nothing is
// left to send. Elsewhere it returns the code, and the program ends as usual.
int FinishProcess(int code);
