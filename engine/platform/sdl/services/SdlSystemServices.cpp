// SDL's answers to SystemServices, for the systems without a headless one (the web page,
// and any but desktop Linux). Linked into engine_platform there.
#include <SDL.h>

#include "engine/platform/SystemServices.h"

namespace engine::system {

std::string UserDataFolder(const char* org, const char* app, std::string& error) {
  char* pref = SDL_GetPrefPath(org, app);
  if (!pref) {
    error = SDL_GetError();
    return {};
  }
  std::string folder = pref;
  SDL_free(pref);
  return folder;
}

void AppendPreferredLocales(std::vector<std::string>& out) {
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    for (SDL_Locale* l = locales; l->language; ++l) {
      std::string code = l->language;
      if (l->country) code += std::string("_") + l->country;
      out.push_back(std::move(code));
    }
    SDL_free(locales);
  }
}

bool OpenWithHandler(const std::string& url, std::string& error) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

}  // namespace engine::system
