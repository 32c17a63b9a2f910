// Where a vertex is placed in the world, shared by the surfaces' and the sun's depth
// vertex shaders (put before them): by its object's transform, or a skinned figure's by
// its bone's.
layout(location = 4) in float aBone;
uniform mat4 uModel;
#ifdef SKINNED
uniform mat4 uBones[17];  // the figure's placement times each bone's pose
#endif
mat4 Placement() {
#ifdef SKINNED
  if (aBone >= 0.0) return uBones[int(aBone + 0.5)];  // already placed in the world
#endif
  return uModel;
}
