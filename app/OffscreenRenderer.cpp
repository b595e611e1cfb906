/*
 * Draws a DrawList into a surface in memory and saves it as a PNG. Create starts SDL video and
 * stacks a software renderer and a drawer on the surface; SavePng calls Capture, which draws and
 * copies the pixels out. The object can be reused for further images of the same size.
 */
#include "app/OffscreenRenderer.h"

#include <SDL_image.h>

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(int width, int height, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  // From here on the destructor cleans up, so the failure below needs no code of its own. It also
  // balances the SDL_InitSubSystem call, which is why the object is made after that has succeeded.
  std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer());
  r->width_ = width;
  r->height_ = height;
  r->target_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (r->target_) r->renderer_ = SDL_CreateSoftwareRenderer(r->target_);
  if (!r->renderer_) {
    error = std::string("cannot create the offscreen renderer: ") + SDL_GetError();
    return nullptr;
  }
  r->drawer_ = std::make_unique<SdlRenderer>(r->renderer_);
  return r;
}

OffscreenRenderer::~OffscreenRenderer() {
  // Taken down from the top: the drawer uses the renderer, and the renderer draws into the
  // surface.
  drawer_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (target_) SDL_FreeSurface(target_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

OffscreenRenderer::Pixels OffscreenRenderer::Capture(const Engine::DrawList& list, std::string& error) {
  // Starts from opaque black without a clip, so nothing from the previous capture carries over.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderClear(renderer_);
  drawer_->Draw(list, SdlRenderer::FitViewport(list.width, list.height, width_, height_));
  Pixels pixels(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 24, SDL_PIXELFORMAT_RGB24));
  if (!pixels) {
    error = SDL_GetError();
    return nullptr;
  }
  // The pitch is passed along because rows of 3-byte pixels may be padded.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, pixels->pixels, pixels->pitch) != 0) {
    error = std::string("cannot read the pixels back: ") + SDL_GetError();
    return nullptr;
  }
  return pixels;
}

bool OffscreenRenderer::SavePng(const Engine::DrawList& list, const std::filesystem::path& file, std::string& error) {
  Pixels pixels = Capture(list, error);
  if (!pixels) return false;
  // A bare file name has no folder to create. A failure to create one is not reported here; it
  // shows when the PNG cannot be written.
  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  if (IMG_SavePNG(pixels.get(), file.string().c_str()) != 0) {
    error = std::string("cannot write '") + file.string() + "': " + IMG_GetError();
    return false;
  }
  return true;
}
