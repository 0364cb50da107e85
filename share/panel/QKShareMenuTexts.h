#pragma once

#include <memory>
#include <optional>
#include <string>

class QKDelivery;

// What the link rows of both share panels say of a link
// (QKShareMenuTexts.cpp). Texts are localised; main thread.
namespace QKShareMenuTexts {

// "<Link name>: <name>".
std::string nameLine(const QKDelivery* delivery);
// "Do not encrypt" without a code (missing, empty or "(null)"), else
// "<Extraction code>: <code>".
std::string codeLine(const QKDelivery* delivery);
// "%luD%luH%luM Due" with the days, hours and minutes the link gives.
std::string timeLine(const QKDelivery* delivery);

// How the right letters are joined: the formats of "Preview" and "Upload"
// and of the last right ("Unlimited downloads" or "download").
struct RightFormats {
  const char* previewOrUpload;
  const char* last;
};
// The panel's " %@ /" and " %@".
inline constexpr RightFormats kPanelRightFormats{" %@ /", " %@"};
// Who may use the link and for what: a RedazEvude link by its receiver
// setting and the letter r; a safe link "allow", its rights, then "Local
// control"; any other "Everyone available / allow" and its rights. The
// letters are tested in the order p, w, r.
std::string permissionLine(const QKDelivery* delivery, const RightFormats& formats);

// Whole seconds as H:MM:SS, each part padded to two characters only when
// it is one ("00:00:-5" for -5); 0 for a missing or non-numeric text.
std::string averageTimeText(const std::optional<std::string>& seconds);

}  // namespace QKShareMenuTexts
