#pragma once

#include <QString>

// The signatures of the tools the emulator serves: an Ed25519 key of the emulator's own (kept beside its tools
// folder, readable by its user only) signs a program put into the tools folder, so that a workstation given the
// public key as its "launcher_public_key" fetches and starts it.
namespace ToolSigning {

// Copies the file into the tools folder with its detached signature "<name>.sig", the key made on first use;
// answers the public key as 64 hex digits, or an empty text with the error.
QString sign_tool(const QString &tools_folder, const QString &file, QString *error);

}
