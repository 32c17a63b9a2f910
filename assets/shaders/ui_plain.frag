// Plain interface rectangles: no texture read, which is most of a textured pixel's cost
// on a software rasteriser.
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }