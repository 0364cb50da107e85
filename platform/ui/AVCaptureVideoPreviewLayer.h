#pragma once

#include <memory>
#include <string>

#include "platform/graphics/AVCaptureSession.h"
#include "platform/graphics/AVLayerVideoGravity.h"
#include "platform/ui/CALayer.h"

namespace platform {

// The live picture of a capture session, drawn as the layer's content (the
// session's current picture, fitted by the gravity, then scaled about the
// centre by the layer's affine transform). Main thread.
class AVCaptureVideoPreviewLayer : public CALayer {
  QK_OBJECT(AVCaptureVideoPreviewLayer)

 public:
  explicit AVCaptureVideoPreviewLayer(std::shared_ptr<AVCaptureSession> session)
      : session_(std::move(session)) {}
  static std::shared_ptr<AVCaptureVideoPreviewLayer> layerWithSession(
      std::shared_ptr<AVCaptureSession> session) {
    return std::make_shared<AVCaptureVideoPreviewLayer>(std::move(session));
  }

  const std::shared_ptr<AVCaptureSession>& session() const { return session_; }
  const std::string& videoGravity() const { return videoGravity_; }
  void setVideoGravity(std::string gravity) { videoGravity_ = std::move(gravity); }
  const CGAffineTransform& affineTransform() const { return affineTransform_; }
  void setAffineTransform(const CGAffineTransform& transform) { affineTransform_ = transform; }

  // A point of the layer as the camera's point of interest: (0, 0) top left
  // to (1, 1) bottom right of the sensor, which lies turned by a quarter
  // against a portrait screen.
  CGPoint captureDevicePointOfInterestForPoint(const CGPoint& point) const;

  void drawInContext(CGContext& context) const override;

 private:
  std::shared_ptr<AVCaptureSession> session_;
  std::string videoGravity_ = AVLayerVideoGravityResizeAspect;
  CGAffineTransform affineTransform_;
};

}  // namespace platform
