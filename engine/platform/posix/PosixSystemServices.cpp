// Desktop Linux's answers to SystemServices, as SDL gives them there (the XDG data folder,
// the locales of the environment, xdg-open), without linking SDL.
#include "engine/platform/SystemServices.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine::system {

std::string UserDataFolder(const char* org, const char* app, std::string& error) {
  // $XDG_DATA_HOME/org/app/, else ~/.local/share/org/app/: where SDL_GetPrefPath puts it,
  // so settings written by earlier builds are found.
  std::string folder;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    folder = std::string(xdg) + "/";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    folder = std::string(home) + "/.local/share/";
  } else {
    error = "neither XDG_DATA_HOME nor HOME is set";
    return {};
  }
  if (org && *org) folder += std::string(org) + "/";
  folder += std::string(app) + "/";
  for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot make " + part + ": " + std::strerror(errno);
      return {};
    }
  }
  return folder;
}

void AppendPreferredLocales(std::vector<std::string>&) {
  // The environment is all desktop Linux has, and Device reads it already.
}

bool OpenWithHandler(const std::string& url, std::string& error) {
  // Twice forked so the handler is nobody's child to wait for; the middle child's exit
  // says whether the handler could be started.
  const pid_t middle = ::fork();
  if (middle < 0) {
    error = std::string("cannot fork: ") + std::strerror(errno);
    return false;
  }
  if (middle == 0) {
    const pid_t handler = ::fork();
    if (handler == 0) {
      ::unsetenv("LD_PRELOAD");
      ::execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
      ::_exit(EXIT_FAILURE);
    }
    ::_exit(handler < 0 ? EXIT_FAILURE : EXIT_SUCCESS);
  }
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  error = "could not start xdg-open";
  return false;
}

}  // namespace engine::system
