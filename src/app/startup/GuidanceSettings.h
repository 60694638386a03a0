#pragma once

#include "domain/guidance/TrustedImageUrl.h"

#include <QString>

namespace zoz::app {

// Settings of the guidance and store features: an environment variable when set, else the
// preference of the same meaning, else the built-in value.
//   ZOZIDORE_SUPPORT_WHATSAPP / "zozidore_support_whatsapp": the support number
//   ZOZIDORE_SUPPORT_EMAIL / "zozidore_support_email": the contact address
//   ZOZIDORE_IMAGE_HOST / "zozidore_image_host": a web host whose pictures are trusted
//   ZOZIDORE_IMAGE_DOMAIN / "zozidore_image_domain": the backend provider's shared domain
//   ZOZIDORE_WEBSITE / "zozidore_website": the maker's web page, opened by a notice without address
QString builtInSupportWhatsapp();
QString builtInSupportEmail();
QString makerWebsite();
// The backend project's own host, the web host and the provider's domain.
guidance::TrustedImageHosts trustedImageHosts();

} // namespace zoz::app
