/*
 * Carries pictures from a camera's frame source to JPEG stills. A running session attaches the
 * first camera among its inputs, shows a test card until a frame comes and then keeps the newest
 * frame. An output is not sent frames: it reads the session's current picture when a still is
 * asked for, then crops and encodes it on a background queue. While the session runs, input
 * changes take effect at the outermost commit.
 */
#include "platform/graphics/AVCaptureSession.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/ImageCodecs.h"

namespace platform {

namespace {

constexpr CGFloat kStillJPEGQuality = 0.9;

// The centre of the picture, 1/factor of each side, scaled back up.
std::shared_ptr<CGImage> cropForZoom(const CGImage& image, CGFloat factor) {
  if (factor <= 1) return CGImage::imageWithPixels(image.width(), image.height(), image.data(), image.bytesPerRow());
  auto context = CGBitmapContextCreate(image.width(), image.height());
  if (!context) return nullptr;
  const CGFloat w = image.width(), h = image.height();
  // The image is drawn larger than the bitmap and centred, so its edges fall outside. A 200 by 100
  // image at factor 2 is drawn at (-100, -50) as 400 by 200, which leaves its middle 100 by 50
  // filling the bitmap.
  context->drawImage({-(w * factor - w) / 2, -(h * factor - h) / 2, w * factor, h * factor}, image);
  return CGBitmapContextCreateImage(*context);
}

}  // namespace

std::shared_ptr<AVCaptureDeviceInput> AVCaptureDeviceInput::deviceInputWithDevice(
    const std::shared_ptr<AVCaptureDevice>& device,
    Error* error) {
  const auto status = AVCaptureDevice::authorizationStatusForMediaType(AVMediaTypeVideo);
  if (!device || status == AVAuthorizationStatus::kDenied ||
      status == AVAuthorizationStatus::kRestricted) {
    if (error) *error = Error{"AVFoundationErrorDomain", -11852, "Cannot use the camera"};
    return nullptr;
  }
  return std::make_shared<AVCaptureDeviceInput>(device);
}

void AVCaptureConnection::setVideoScaleAndCropFactor(CGFloat factor) {
  // The inner max keeps the upper bound from falling below 1, since std::clamp is undefined when
  // its bounds cross. With a maximum of 4, 100 becomes 4 and 0.5 becomes 1.
  scaleAndCrop_ = std::clamp<CGFloat>(factor, 1, std::max<CGFloat>(1, maxScaleAndCrop_));
}

std::shared_ptr<AVCaptureConnection> AVCaptureStillImageOutput::connectionWithMediaType(
    const std::string& mediaType) {
  if (mediaType != AVMediaTypeVideo || !session() || !session()->videoDevice()) return nullptr;
  // The zoom limit is taken from the camera at each request; a connection starts with a limit of
  // 1, which allows no zoom.
  connection_->setVideoMaxScaleAndCropFactor(session()->videoDevice()->maxZoomFactor());
  return connection_;
}

void AVCaptureStillImageOutput::captureStillImageAsynchronouslyFromConnection(
    const std::shared_ptr<AVCaptureConnection>& connection,
    CompletionHandler handler) {
  std::shared_ptr<CGImage> frame;
  // Picture, orientation and zoom are read now, on the caller's thread, so later changes to the
  // session or connection do not reach this still.
  if (connection && connection == connection_ && session()) frame = session()->currentFrame();
  const auto orientation = connection ? connection->videoOrientation() : AVCaptureVideoOrientation::kPortrait;
  const CGFloat factor = connection ? connection->videoScaleAndCropFactor() : 1;
  ++capturing_;
  // The closure keeps the output alive until the count is lowered, which happens on the main queue
  // because capturing_ is a plain int.
  auto done = [keep = sharedAs<AVCaptureStillImageOutput>()] { --keep->capturing_; };
  DispatchQueue::global().async([frame, orientation, factor, handler = std::move(handler), done] {
    std::shared_ptr<CMSampleBuffer> buffer;
    std::optional<Error> error;
    if (auto still = frame ? cropForZoom(*frame, factor) : nullptr) {
      buffer = std::make_shared<CMSampleBuffer>();
      buffer->image = still;
      buffer->jpeg = imagecodecs::encodeJPEG(*still, kStillJPEGQuality);
      buffer->orientation = orientation;
      buffer->scaleAndCropFactor = factor;
    } else {
      error = Error{"AVFoundationErrorDomain", -11803, "No picture to take"};
    }
    DispatchQueue::main().async(done);
    if (handler) handler(buffer, error);
  });
}

std::vector<uint8_t> AVCaptureStillImageOutput::jpegStillImageNSDataRepresentation(
    const CMSampleBuffer& buffer) {
  return buffer.jpeg;
}

AVCaptureSession::AVCaptureSession() = default;

AVCaptureSession::~AVCaptureSession() {
  detachCamera();
  // Outputs may outlive the session and hold only a raw pointer to it, so it is cleared here.
  for (auto& output : outputs_) output->session_ = nullptr;
}

bool AVCaptureSession::canAddInput(const std::shared_ptr<AVCaptureInput>& input) const {
  auto camera = std::dynamic_pointer_cast<AVCaptureDeviceInput>(input);
  if (!camera || !camera->device()) return false;
  if (std::find(inputs_.begin(), inputs_.end(), input) != inputs_.end()) return false;
  return videoDevice() == nullptr;
}

void AVCaptureSession::addInput(const std::shared_ptr<AVCaptureInput>& input) {
  if (!canAddInput(input)) return;
  inputs_.push_back(input);
  // Outside a begin and commit pair the count is 0, so this call lowers nothing and applies the
  // change at once.
  if (!isConfiguring()) commitConfiguration();
}

void AVCaptureSession::removeInput(const std::shared_ptr<AVCaptureInput>& input) {
  inputs_.erase(std::remove(inputs_.begin(), inputs_.end(), input), inputs_.end());
  if (!isConfiguring()) commitConfiguration();
}

bool AVCaptureSession::canAddOutput(const std::shared_ptr<AVCaptureOutput>& output) const {
  return output && !output->session_ &&
         std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end();
}

void AVCaptureSession::addOutput(const std::shared_ptr<AVCaptureOutput>& output) {
  if (!canAddOutput(output)) return;
  output->session_ = this;
  outputs_.push_back(output);
}

void AVCaptureSession::commitConfiguration() {
  // With two begins open the count goes 2, 1, 0 and only the second commit applies; a surplus
  // commit cannot push it below 0.
  if (configuring_ > 0) --configuring_;
  if (configuring_ > 0 || !running_) return;
  // Compared by device, so an edit that ends with the same camera neither restarts it nor brings
  // back the test card.
  if (videoDevice() != attached_) attachCamera();
}

std::shared_ptr<AVCaptureDevice> AVCaptureSession::videoDevice() const {
  for (const auto& input : inputs_) {
    if (auto camera = std::dynamic_pointer_cast<AVCaptureDeviceInput>(input)) return camera->device();
  }
  return nullptr;
}

void AVCaptureSession::startRunning() {
  if (running_) return;
  running_ = true;
  attachCamera();
}

void AVCaptureSession::stopRunning() {
  if (!running_) return;
  running_ = false;
  detachCamera();
}

void AVCaptureSession::attachCamera() {
  detachCamera();
  attached_ = videoDevice();
  if (!attached_) return;
  frame_ = testCard();
  // The session holds the device, the device its frame source, and the source is given this
  // handler; a strong pointer in it could close a cycle.
  std::weak_ptr<AVCaptureSession> weak = sharedAs<AVCaptureSession>();
  attached_->frameSource()->startRunningWithHandler([weak](const CGImage& frame) {
    auto self = weak.lock();
    if (!self) return;
    self->frame_ = CGImage::imageWithPixels(frame.width(), frame.height(), frame.data(), frame.bytesPerRow());
    if (self->frameObserver_) self->frameObserver_();
  });
}

void AVCaptureSession::detachCamera() {
  if (attached_) attached_->frameSource()->stopRunning();
  attached_.reset();
  frame_.reset();
}

std::shared_ptr<CGImage> AVCaptureSession::currentFrame() const { return running_ ? frame_ : nullptr; }

std::shared_ptr<CGImage> AVCaptureSession::testCard(int width, int height) {
  auto context = CGBitmapContextCreate(width, height);
  if (!context) return nullptr;
  static const uint32_t kBars[] = {0xC0C0C0, 0xC0C000, 0x00C0C0, 0x00C000,
                                   0xC000C0, 0xC00000, 0x0000C0};
  const CGFloat bar = CGFloat(width) / 7;
  for (int i = 0; i < 7; ++i) {
    const uint32_t c = kBars[i];
    context->setFillColor(UIColor::colorWithRed((c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0, 1));
    // Each bar is one unit too wide so that no seam shows between fractional edges; the next bar
    // covers the excess. At width 640 a bar is about 91.4 wide.
    context->fillRect({bar * i, 0, bar + 1, height * 0.75});
  }
  context->setFillColor(UIColor::colorWithRed(0.1, 0.1, 0.1, 1));
  context->fillRect({0, height * 0.75, CGFloat(width), height * 0.25});
  context->setStrokeColor(UIColor::colorWithRed(1, 1, 1, 1));
  context->setLineWidth(3);
  const CGFloat r = std::min(width, height) * 0.3;
  context->strokeEllipseInRect({width / 2.0 - r, height / 2.0 - r, 2 * r, 2 * r});
  return CGBitmapContextCreateImage(*context);
}

}  // namespace platform
