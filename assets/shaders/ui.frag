// Textured interface rectangles (atlas of texts, icons and sprites). Texture coordinates
// stay highp: atlas positions need more than mediump on phones.
in highp vec2 vUV;
flat in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUV); }