// The embedded assets live in Qt resources under ":/fonts"; this unit only anchors the library.
namespace zoz::assets {
int anchor() { return 0; }
} // namespace zoz::assets
