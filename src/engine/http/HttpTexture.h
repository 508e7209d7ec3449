#pragma once
// A texture fetched over HTTP: a GET whose 200 reply must be a PNG or JPEG image; the texture
// takes the size its header gives (nothing is decoded headless). Completes inside the client's
// Poll that finishes the request, with a texture or with the reason there is none.
#include <memory>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/http/HttpClient.h"

namespace Engine {

class TextureOperation : public AsyncOperation {
public:
    explicit TextureOperation(std::string url) : url_(std::move(url)) {}
    const std::string& url() const { return url_; }
    // Null on failure.
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    // Empty on success: the HTTP failure, or why the reply is no image.
    const std::string& error() const { return error_; }
    const HttpResult& http() const { return http_; }

    // For GetTexture: reads the reply and completes.
    void Finish(const HttpResult& result);

private:
    std::string url_;
    std::shared_ptr<Texture2D> texture_;
    std::string error_;
    HttpResult http_;
};

std::shared_ptr<TextureOperation> GetTexture(IHttpClient& client, std::string url);

}  // namespace Engine
