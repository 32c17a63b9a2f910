// Bullet's memory during play: every block Bullet asks for goes to size-class free lists
// that keep what is freed for the next request, so a running world (broadphase tree nodes
// that move between its trees, arrays that grow once) stops touching the heap once it has
// warmed up. Installed by PhysicsWorld before it makes its first Bullet object; process-wide.
#pragma once

namespace engine {

// Routes Bullet's allocator through the pool. Safe to call any number of times and from
// any thread; blocks Bullet took before are still freed the way they were made.
void InstallBulletMemory();

}  // namespace engine
