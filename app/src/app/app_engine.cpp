#include "app/app_engine.hpp"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlEngine>

#include "theme.hpp"

namespace dzr::app {

namespace {

#if defined(Q_OS_LINUX)
/// Mesa's software rasterizers (llvmpipe, softpipe), as on a virtual screen or a machine
/// without a graphics driver.
bool softwareOpenGl() {
  QOpenGLContext context;
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!context.create() || !surface.isValid() || !context.makeCurrent(&surface)) return false;
  const auto* renderer =
      reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  const QByteArray name = renderer ? QByteArray(renderer) : QByteArray();
  context.doneCurrent();
  return name.contains("llvmpipe") || name.contains("softpipe");
}
#endif

}  // namespace

void setApplicationIdentity() {
  QCoreApplication::setOrganizationName(QStringLiteral("dazuRurare"));
  QCoreApplication::setApplicationName(QStringLiteral("dazuRurare"));
}

void setUpEngine(QQmlEngine& engine) {
  // Qt 6.4 does not look for compiled-in modules under qrc:/ by itself.
  engine.addImportPath(QStringLiteral("qrc:/"));
  dzr::theme::loadFonts();
  // Drawn by the processor, a render thread gains no speed and keeps a heap of its own: the
  // frames are drawn between the events instead (the same pictures). Linux only, where the
  // window draws with OpenGL (elsewhere with Direct3D or Metal).
#if defined(Q_OS_LINUX)
  static const bool chosen = [] {
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP") && softwareOpenGl())
      qputenv("QSG_RENDER_LOOP", "basic");
    return true;
  }();
  (void)chosen;
#endif
}

}  // namespace dzr::app
