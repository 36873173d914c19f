#version 330 core
// The colour shader's pixel stage: the interpolated colour, alpha included.

in vec4 vertexColor;

out vec4 pixelColor;

void main() {
  pixelColor = vertexColor;
}
