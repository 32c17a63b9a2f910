// The interface: rectangles in window pixels, from the frame's draw list.
layout(location = 0) in highp vec2 aPos;
layout(location = 1) in highp vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform highp vec2 uScreen;
out highp vec2 vUV;
flat out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}