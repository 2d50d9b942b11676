#pragma once

#include <QString>

// The tools fetched from the back office when first needed (the remote-support programs, the relay and camera
// libraries, the label-scales uploader). A file is saved and started only with a good signature "<file>.sig" under
// the installation's "launcher_public_key", checked again before every start.

// The local file of a tool named the Windows way: "X.exe" is the program "X", "X.dll" the library "X.so".
QString local_tool_name(const QString &file_name);
// Where tools are fetched from: the registry's "local_exe_url", else the default back-office host.
QString local_tools_url();

// Fetches the tool when it is missing and the back office is reachable, then starts it when it is a program;
// a library is only put in place. A failed download raises; a file that fails its signature is neither saved nor
// started, and a message says so.
void run_local_exe(const QString &file_name);
