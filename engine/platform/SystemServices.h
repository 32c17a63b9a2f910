// What the device and settings services ask of the operating system: the user's data
// folder, the preferred locales and the handler for web addresses. Desktop Linux answers
// without SDL (posix/), so the headless simulator links no window library; other systems
// and the web page ask SDL (sdl/services/). Engine-internal: Device and SettingsStore call it.
#pragma once
#include <string>
#include <vector>

namespace engine::system {

// The per-user folder for the game's files, made if missing, ending in '/'; "" with `error`
// set when there is none.
std::string UserDataFolder(const char* org, const char* app, std::string& error);

// The system's preferred locales in order ("pt_BR", "en" ...), beyond what the environment
// variables say (Device reads those itself); may add nothing.
void AppendPreferredLocales(std::vector<std::string>& out);

// Hands a checked web address to the system's handler, never through a shell. False with
// `error` set when it could not be handed over.
bool OpenWithHandler(const std::string& url, std::string& error);

}  // namespace engine::system
