/*
 * Turns a picture file into an image, and an image into charm material. Loading goes by the name
 * for SVG and by the first bytes for everything else; the raster readers check the claimed size
 * before they decode, limit the result's longer side and leave it in sRGB. The later steps work on
 * an RGBABitmap made from the image, and those that measure it share one alpha limit for what
 * counts as visible. Nothing is kept between calls except constant tables built on first use.
 */
#include "Services/CharmImageProcessor.h"

#include "Platform/HeifLibrary.h"
#include "Platform/RegularFile.h"
#include "Services/SVGSanitizer.h"
#include "Utilities/RGBABitmap.h"
#include "Utilities/RGBABitmapImage.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <memory>

namespace tovrel {

namespace {

constexpr std::uint8_t kVisibleAlpha = 8;
constexpr double kSmallestFill = 0.3;
constexpr double kRadiusRatio = 0.12;
// Only this much of a file is read to tell its type; the rest waits until a reader is chosen.
constexpr std::size_t kSniffBytes = 4096;
// A HEIC photo is a few MiB; the cap only stops a file that is not one from filling memory.
constexpr std::size_t kMaximumHEIFBytes = 256u * 1024 * 1024;

// Built on first use; C++ makes that initialization thread-safe, which the promise of calls from
// any thread needs.
const QMimeDatabase& mimeDatabase() {
    static const QMimeDatabase database;
    return database;
}

bool conformsTo(const QMimeType& type, const QString& name) { return type.isValid() && type.inherits(name); }

// Gives back the supported name, not the type's own: a type that inherits from a supported one
// counts as that one, and the list's order decides when several fit.
std::optional<QString> supportedTypeOf(const QMimeType& type) {
    for (const QString& name : CharmImageProcessor::supportedTypes())
        if (conformsTo(type, name)) return name;
    return std::nullopt;
}

// Matches the name alone, so the file need not exist or be readable.
QMimeType typeOfName(const std::filesystem::path& file) {
    return mimeDatabase().mimeTypeForFile(QString::fromStdString(file.filename().string()),
                                          QMimeDatabase::MatchExtension);
}

std::string lastComponent(const std::filesystem::path& file) { return file.filename().string(); }

// The size that fits `size` within `side` on its longer side; never larger than it was.
QSize fitted(QSize size, int side) {
    const int longer = std::max(size.width(), size.height());
    if (longer <= side) return size;
    // 4000 × 3000 within 2048 gives a scale of 0.512 and 2048 × 1536. A 10000 × 1 strip would
    // round to a height of 0, so each side is held to at least 1.
    const double scale = static_cast<double>(side) / longer;
    return QSize(std::max(1, static_cast<int>(std::round(size.width() * scale))),
                 std::max(1, static_cast<int>(std::round(size.height() * scale))));
}

// The parameters are long long so that the product of two int sides cannot overflow. 8192 × 8192
// is exactly the limit and still passes.
bool plausibleSize(long long width, long long height) {
    return width > 0 && height > 0 && width * height <= CharmImageProcessor::kMaximumSourcePixels;
}

// Converts the pixels only when the image names another colour space. An untagged image is taken
// to be sRGB already: it gets the tag and its pixels stay as they are.
QImage inSRGB(QImage image) {
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    if (!image.colorSpace().isValid()) image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

// png, jpeg and webp, each through its own named reader, so no other plugin sees the bytes.
CharmImageProcessor::LoadedPicture readRaster(RegularFile& file, const char* format) {
    // Borrows the descriptor: DontCloseHandle leaves closing it to the RegularFile.
    QFile device;
    if (!device.open(file.descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        throw CharmImageError::unreadable();
    QImageReader reader(&device, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The size comes from the header, so an implausible picture is refused before its pixels are
    // decoded.
    if (!size.isValid() || !plausibleSize(size.width(), size.height())) throw CharmImageError::unreadable();
    // Scaling happens before the orientation is applied, so the target is worked out from the
    // header's unturned size; the limit on the longer side holds either way round.
    const QSize target = fitted(size, CharmImageProcessor::kMaximumRasterSide);
    if (target != size) reader.setScaledSize(target);
    // The header's size is before orientation; a quarter turn swaps its sides.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    // A 4000 × 3000 header with a quarter turn is reported as 3000 × 4000, while the image itself
    // comes back as 1536 × 2048.
    const QSize original = turned ? size.transposed() : size;
    QImage image = reader.read();
    if (image.isNull()) throw CharmImageError::unreadable();
    return {inSRGB(std::move(image)), original};
}

CharmImageProcessor::LoadedPicture readHEIF(RegularFile& file) {
    const HeifLibrary* heif = HeifLibrary::loaded();
    if (!heif) throw CharmImageError::unreadable();
    // The context reads these bytes in place, without a copy, so they must outlive it. Being
    // declared first, they are destroyed last, after the image, the handle and the context.
    const std::optional<std::string> bytes = file.readAll(kMaximumHEIFBytes);
    if (!bytes) throw CharmImageError::unreadable();
    const auto contextFree = [heif](heif_context* context) { heif->contextFree(context); };
    std::unique_ptr<heif_context, decltype(contextFree)> context(heif->contextAlloc(), contextFree);
    if (!context) throw CharmImageError::unreadable();
    if (heif->readFromMemoryWithoutCopy(context.get(), bytes->data(), bytes->size(), nullptr).code != heif_error_Ok)
        throw CharmImageError::unreadable();
    heif_image_handle* rawHandle = nullptr;
    if (heif->primaryImageHandle(context.get(), &rawHandle).code != heif_error_Ok) throw CharmImageError::unreadable();
    const auto handleRelease = [heif](heif_image_handle* handle) { heif->handleRelease(handle); };
    std::unique_ptr<heif_image_handle, decltype(handleRelease)> handle(rawHandle, handleRelease);
    // Checked on the handle, before decodeImage has to allocate the full picture.
    if (!plausibleSize(heif->handleWidth(handle.get()), heif->handleHeight(handle.get())))
        throw CharmImageError::unreadable();

    // The decoder applies the stored rotation and mirroring.
    heif_image* rawImage = nullptr;
    if (heif->decodeImage(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
        heif_error_Ok)
        throw CharmImageError::unreadable();
    const auto imageRelease = [heif](heif_image* image) { heif->imageRelease(image); };
    std::unique_ptr<heif_image, decltype(imageRelease)> image(rawImage, imageRelease);
    const int width = heif->imageWidth(image.get(), heif_channel_interleaved);
    const int height = heif->imageHeight(image.get(), heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* pixels = heif->planeReadonly(image.get(), heif_channel_interleaved, &stride);
    if (!pixels || width <= 0 || height <= 0) throw CharmImageError::unreadable();
    // This QImage only borrows the decoder's plane; stride is passed because a row may be longer
    // than width × 4 bytes.
    QImage decoded(pixels, width, height, stride, QImage::Format_RGBA8888);
    decoded = decoded.copy(); // the plane goes with the heif image

    const std::size_t profileSize = heif->rawColorProfileSize(handle.get());
    // Without a profile, or with one that can't be read or parsed, the image stays untagged and
    // inSRGB then takes it as sRGB instead of failing the load.
    if (profileSize > 0) {
        QByteArray profile(static_cast<qsizetype>(profileSize), '\0');
        if (heif->rawColorProfile(handle.get(), profile.data()).code == heif_error_Ok)
            decoded.setColorSpace(QColorSpace::fromIccProfile(profile));
    }
    decoded = inSRGB(std::move(decoded));
    const QSize original = decoded.size(); // after the decoder's rotation
    const QSize target = fitted(original, CharmImageProcessor::kMaximumRasterSide);
    // The target already keeps the proportions to the nearest pixel, so Qt is told to hit it
    // exactly.
    if (target != original) decoded = decoded.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {std::move(decoded), original};
}

// A root element that sets its width or height to zero draws nothing, although Qt then sizes
// it by its content.
bool declaresZeroSide(const std::string& xml) {
    QXmlStreamReader reader(QByteArray::fromStdString(xml));
    // Stops at the root element. Malformed text also ends the loop; it then has no attributes and
    // the answer is false.
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    for (const char* side : {"width", "height"}) {
        const QStringView value = reader.attributes().value(side).trimmed();
        if (value.isEmpty()) continue;
        qsizetype digits = 0;
        while (digits < value.size() && (value[digits].isDigit() || value[digits] == '.' || value[digits] == '-' ||
                                         value[digits] == '+'))
            ++digits;
        bool number = false;
        const double length = value.left(digits).toDouble(&number);
        // Only the leading number counts, whatever unit follows: "0px" and "-5" give true, "100%"
        // does not, and "auto" has no number and is passed over.
        if (number && !(length > 0)) return true;
    }
    return false;
}

RGBABitmap bitmapOf(const QImage& image, const CharmImageError& failure) {
    std::optional<RGBABitmap> bitmap = RGBABitmapImage::bitmap(image);
    if (!bitmap || bitmap->isEmpty()) throw failure;
    return std::move(*bitmap);
}

// Gives a null image when the memory can't be had, which callers must test. The fill is needed
// because a new QImage's pixels are uninitialized.
QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return image;
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    image.fill(Qt::transparent);
    return image;
}

} // namespace

const QStringList& CharmImageProcessor::supportedTypes() {
    static const QStringList types{"image/png",  "image/jpeg", "image/webp",
                                   "image/heic", "image/heif", "image/svg+xml"};
    return types;
}

// A name such as ".png" is refused here: std::filesystem takes it as a stem without an extension,
// though the MIME patterns could match it.
bool CharmImageProcessor::isSupported(const std::filesystem::path& file) {
    if (!file.has_extension()) return false;
    return supportedTypeOf(typeOfName(file)).has_value();
}

QImage CharmImageProcessor::load(const std::filesystem::path& file) { return loadWithOriginalSize(file).image; }

CharmImageProcessor::LoadedPicture CharmImageProcessor::loadWithOriginalSize(const std::filesystem::path& file) {
    if (conformsTo(typeOfName(file), "image/svg+xml")) {
        // An SVG has no pixel size of its own, so the size it was drawn at stands as the original.
        QImage drawn = loadSVG(file);
        const QSize size = drawn.size();
        return {std::move(drawn), size};
    }
    std::optional<RegularFile> opened = RegularFile::open(file, RegularFile::Links::follow);
    if (!opened) throw CharmImageError::unreadable();
    const std::optional<std::string> head = opened->readPrefix(kSniffBytes);
    if (!head || head->empty()) throw CharmImageError::unreadable();

    // The content decides, never the name.
    const QMimeType type = mimeDatabase().mimeTypeForData(QByteArray::fromStdString(*head));
    // SVG text reaches the sanitiser only under its own extension; Qt's svg plugin never sees it.
    if (conformsTo(type, "image/svg+xml")) throw CharmImageError::unreadable();
    const std::optional<QString> supported = supportedTypeOf(type);
    if (!supported) {
        // A recognised image of another type, such as a GIF, gets the error that names the file;
        // anything that is no image is just unreadable.
        if (type.name().startsWith("image/")) throw CharmImageError::unsupportedType(lastComponent(file));
        throw CharmImageError::unreadable();
    }
    if (*supported == "image/png") return readRaster(*opened, "png");
    if (*supported == "image/jpeg") return readRaster(*opened, "jpeg");
    if (*supported == "image/webp") return readRaster(*opened, "webp");
    // Only HEIC and HEIF are left here, as SVG content was refused above.
    return readHEIF(*opened);
}

QImage CharmImageProcessor::loadSVG(const std::filesystem::path& file) {
    std::optional<RegularFile> opened = RegularFile::open(file, RegularFile::Links::follow);
    // The size is tested first, so an oversized file is refused before its text is read.
    if (!opened || opened->size() > kMaximumSVGBytes) throw CharmImageError::unreadable();
    const std::optional<std::string> text = opened->readAll(kMaximumSVGBytes);
    if (!text) throw CharmImageError::unreadable();
    const SVGSanitizeResult result = SVGSanitizer::sanitize(*text);
    // From here on only the sanitiser's output is used; the file's own text never reaches the
    // renderer.
    const auto* clean = std::get_if<SanitizedSVG>(&result);
    if (!clean) throw CharmImageError::unreadable();

    if (declaresZeroSide(clean->xml)) throw CharmImageError::unreadable();
    QSvgRenderer renderer(QByteArray::fromStdString(clean->xml));
    if (!renderer.isValid()) throw CharmImageError::unreadable();
    // The document's own size (its viewBox when it gives no width and height).
    const QSizeF size(renderer.defaultSize());
    if (!(size.width() > 0) || !(size.height() > 0)) throw CharmImageError::unreadable();
    // Scales small drawings up as well as large ones down: 24 × 12 becomes 1024 × 512.
    const double scale = kSVGRasterSide / std::max(size.width(), size.height());
    const int width = std::max(1, static_cast<int>(std::round(size.width() * scale)));
    const int height = std::max(1, static_cast<int>(std::round(size.height() * scale)));
    QImage image = canvas(width, height);
    if (image.isNull()) throw CharmImageError::unreadable();
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, width, height));
    // Ends the painting before the image leaves the function, since a painter must not outlast its
    // device.
    painter.end();
    return image;
}

QImage CharmImageProcessor::fitToSquare(const QImage& image, double fill) {
    const RGBABitmap bitmap = bitmapOf(image, CharmImageError::unreadable());
    const std::optional<PixelBounds> bounds = bitmap.opaqueBounds(kVisibleAlpha);
    if (!bounds) throw CharmImageError::noVisibleContent();
    const int longer = std::max(bounds->width(), bounds->height());
    // The longer side in pixels, held between 153.6 (fill 0.3 or less) and 512 (fill 1 or more).
    const double side = fill <= kSmallestFill ? kSmallestFill * kSquareSide : std::min(fill, 1.0) * kSquareSide;

    QImage square = canvas(kSquareSide, kSquareSide);
    if (square.isNull()) throw CharmImageError::encodingFailed();
    // With visible bounds of 200 × 100 and a fill of 0.5, side is 256 and scale 1.28, so the
    // target is 256 × 128 at (128, 192).
    const double scale = side / longer;
    const double targetWidth = std::max(1.0, std::round(bounds->width() * scale));
    const double targetHeight = std::max(1.0, std::round(bounds->height() * scale));
    const QRectF target((kSquareSide - targetWidth) / 2, (kSquareSide - targetHeight) / 2, targetWidth, targetHeight);

    // Rows count down here, so the bounds' top edge goes to the target's top edge.
    const QImage source = *RGBABitmapImage::makeImage(bitmap);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The whole bitmap is drawn, shifted so that its bounds land on the target; the clip keeps
    // fainter pixels outside the bounds from showing around it.
    painter.setClipRect(target);
    painter.drawImage(QRectF(target.left() - bounds->minX * scale, target.top() - bounds->minY * scale,
                             bitmap.width * scale, bitmap.height * scale),
                      source);
    painter.end();
    return square;
}

CharmImageProcessor::Analysis CharmImageProcessor::analyze(const QImage& image) {
    const RGBABitmap bitmap = bitmapOf(image, CharmImageError::unreadable());
    const std::optional<PixelBounds> bounds = bitmap.opaqueBounds(kVisibleAlpha);
    if (!bounds) throw CharmImageError::noVisibleContent();
    const double width = bitmap.width;
    const double height = bitmap.height;
    double extent = std::max(bounds->width(), bounds->height()) / width;
    // The lower limit also keeps the division by extent squared below from blowing up for a tiny
    // drawing.
    extent = extent <= kSmallestFill ? kSmallestFill : std::min(extent, 1.0);
    const double coverage = bitmap.coverage(kVisibleAlpha);
    // Dividing by extent squared cancels the drawing's size: at half the size, coverage and extent
    // squared both fall to a quarter and the mass stays the same, down to the 0.3 limit. Coverage
    // 0.5 with extent 0.92 gives 0.5 × 3.2 + 2 = 3.6; full coverage would give 5.2 and is held to
    // 4.5.
    const double mass = std::clamp(coverage * 0.8464 / (extent * extent) * 3.2 + 2, 2.0, 4.5);
    // Taken from the last visible row: maxY 447 in a height of 512 gives 2 × (0.875 - 0.5) = 0.75.
    const double knotInset = std::clamp(2 * ((bounds->maxY + 1) / height - 0.5), 0.3, 1.0);
    // The whole palette derives from this one average; the bluish grey stands in when the bitmap
    // yields none.
    const CharmColor primary = bitmap.averageColor(kVisibleAlpha).value_or(CharmColor(0.6, 0.6, 0.65, 1));
    const CharmPalette palette{primary, primary.scaled(0.72), primary.scaled(0.45),
                               CharmColor::interpolate(primary, CharmColor(1, 1, 1, 1), 0.55)};
    return Analysis{CharmMetrics{mass, kRadiusRatio, knotInset, std::nullopt}, palette};
}

// Encodes in memory, so no file is touched; a null image is refused before a writer is set up.
std::string CharmImageProcessor::encodePNG(const QImage& image) {
    if (image.isNull()) throw CharmImageError::encodingFailed();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) throw CharmImageError::encodingFailed();
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) throw CharmImageError::encodingFailed();
    return bytes.toStdString();
}

QImage CharmImageProcessor::floodFillBackground(const QImage& image, int tolerance) {
    RGBABitmap bitmap = bitmapOf(image, CharmImageError::unreadable());
    bitmap.floodFillBackground(tolerance);
    // Runs after the fill, so that it works on the edges the fill has just cut.
    bitmap.featherAlphaEdges();
    std::optional<QImage> result = RGBABitmapImage::makeImage(bitmap);
    if (!result) throw CharmImageError::encodingFailed();
    return std::move(*result);
}

// Answers false rather than throwing when the image can't be converted. An image without an alpha
// channel is settled without a conversion. In a 512 × 512 image, 5243 transparent pixels are the
// fewest that give true.
bool CharmImageProcessor::hasMeaningfulAlpha(const QImage& image) {
    if (!image.hasAlphaChannel()) return false;
    const std::optional<RGBABitmap> bitmap = RGBABitmapImage::bitmap(image);
    if (!bitmap || bitmap->isEmpty()) return false;
    return bitmap->transparentFraction(kVisibleAlpha) > 0.02;
}

} // namespace tovrel
