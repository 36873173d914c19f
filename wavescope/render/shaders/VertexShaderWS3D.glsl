#version 330 core
// The colour shader's vertex stage: the position through the model, view and
// projection matrices as a row vector, the colour passed on.

// Each matrix is stored transposed, so that GLSL's column-major reading
// gives back the row-major matrix and p * M is the row vector times M.
layout(std140) uniform MatrixBuffer {
  mat4 ProjMatrix;
  mat4 ViewMatrix;
  mat4 ModelMatrix;
};

in vec3 POSITION;
in vec4 COLOR;

out vec4 vertexColor;

void main() {
  vec4 p = vec4(POSITION, 1.0);
  p = p * ModelMatrix;
  p = p * ViewMatrix;
  p = p * ProjMatrix;
  // The matrices keep depth in 0..w; OpenGL clips it to -w..w.
  gl_Position = vec4(p.xy, 2.0 * p.z - p.w, p.w);
  vertexColor = COLOR;
}
