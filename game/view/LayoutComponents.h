// Turns the layout's component requests (UiComponentSpec) into the game's panel-button
// and link components and binds each one's ButtonClick to its button's click. Called by
// the interface builder once the layout is loaded; an unknown type gets a log line.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

class LinkTable;

// Returns how many components it attached.
int AttachLayoutComponents(engine::GameObject& root, const LinkTable& links);

}  // namespace game
