#include "View/Common/PlainRectNode.h"

#include <GLES/gl.h>

namespace tonaro {

PlainRectNode::PlainRectNode(const platform::CGRect& frame, const PWColor& color) {
    setAlignment(kLowerLeftAlignment);
    setPosition(frame.origin);
    setSize(frame.size);
    setColor(color);
    setVisible(true);
}

void PlainRectNode::render() {
    const platform::CGRect r = frame(); // the group has moved to its own origin
    const auto x0 = GLfloat(r.origin.x), y0 = GLfloat(r.origin.y);
    const auto x1 = GLfloat(r.origin.x + r.size.width), y1 = GLfloat(r.origin.y + r.size.height);
    const GLfloat vertices[] = {x0, y0, x1, y0, x0, y1, x1, y1};
    glBindBuffer(GL_ARRAY_BUFFER, 0); // client-side vertices, whatever buffer a node drawn before left bound
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    color().glColor();
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
}

} // namespace tonaro
