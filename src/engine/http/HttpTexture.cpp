/*
 * Turns a finished HTTP reply into a texture of the size its image header states, or into an error
 * text, and wires that to the request's completion.
 */
#include "engine/http/HttpTexture.h"

#include "engine/ui/ImageHeader.h"

namespace Engine {

void TextureOperation::Finish(const HttpResult& result) {
    http_ = result;
    // Only the copy is emptied: the header is read from result.body below, so result must not be
    // http_ itself.
    http_.body.clear();  // the texture keeps only its size
    if (result.IsNetworkError()) {
        error_ = std::string("texture request failed: ") + HttpErrorName(result.error) +
                 (result.errorText.empty() ? "" : " (" + result.errorText + ")");
    } else if (!result.IsOk()) {
        error_ = "texture request failed: HTTP status " + std::to_string(result.status);
    } else {
        std::string reason;
        const auto size = ImageHeader::Read(
            std::span(reinterpret_cast<const uint8_t*>(result.body.data()), result.body.size()), reason);
        if (size) {
            texture_ = std::make_shared<Texture2D>(url_, TextureData{size->width, size->height});
        } else {
            error_ = "texture reply is no image: " + reason;
        }
    }
    // Completes last, on every branch, once texture_, error_ and http_ are settled.
    Complete();
}

std::shared_ptr<TextureOperation> GetTexture(IHttpClient& client, std::string url) {
    auto operation = std::make_shared<TextureOperation>(url);
    HttpRequest get;
    get.method = HttpMethod::Get;
    // The operation already holds its own copy of url.
    get.url = std::move(url);
    auto request = client.Send(std::move(get));
    request->AddCompleted([operation, request](AsyncOperation&) { operation->Finish(request->result()); });
    return operation;
}

}  // namespace Engine
