/*
 * Makes GL objects from meshes and textures when they are first asked for and hands out the same
 * ones until the original's revision changes. All lookups go through Current, which keys an entry
 * by the original's address and holds it weakly, so the cache keeps no original alive. The copy of
 * a dead original keeps its GPU memory until DropUnused runs or a new object at that address
 * replaces it.
 */
#include "engine/render/pipeline/GpuCache.h"

#include "engine/assets/Texture.h"
#include "engine/render/pipeline/Vertex.h"

namespace engine {
namespace {

template <typename Map, typename Original, typename Make>
const auto& Current(Map& entries, const std::shared_ptr<const Original>& original, Make make) {
    auto& entry = entries[original.get()];
    // A new entry has an empty Source, which counts as expired. The check also catches a new
    // object at a dead one's address, whose revision might match by chance.
    if (entry.Source.expired() || entry.Revision != original->Revision()) {
        entry = {original, original->Revision(), make()};
    }
    return *entry.Held;
}

std::unique_ptr<gl::Image> UploadImage(const Texture& texture) {
    auto image = std::make_unique<gl::Image>();
    const bool alphaOnly = texture.Format() == TextureFormat::Alpha;
    gl::Bind(0, image->Id());
    // At the default alignment of 4, a one-byte image 5 wide would be read as 8 bytes a row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, alphaOnly ? GL_R8 : GL_RGBA8, texture.Width(), texture.Height(), 0,
                 alphaOnly ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texture.Pixels().data());
    // Colour reads as one and alpha as the stored byte, so multiplying by a vertex colour keeps
    // that colour.
    if (alphaOnly) {
        for (const GLenum channel : {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B}) {
            glTexParameteri(GL_TEXTURE_2D, channel, GL_ONE);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    if (texture.Mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    gl::SetSampling(texture.Smooth, texture.Mipmaps, texture.Repeat);
    return image;
}

}  // namespace

VertexSource::VertexSource(const gl::Buffer& indices) {
    glBindVertexArray(Layout.Id());
    glBindBuffer(GL_ARRAY_BUFFER, Vertices.Id());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.Id());
    gl::Attribute(0, 3, GL_FLOAT, sizeof(Vertex), offsetof(Vertex, Position));
    gl::Attribute(1, 3, GL_FLOAT, sizeof(Vertex), offsetof(Vertex, Normal));
    gl::Attribute(2, 2, GL_FLOAT, sizeof(Vertex), offsetof(Vertex, Uv));
    gl::Attribute(3, 4, GL_UNSIGNED_BYTE, sizeof(Vertex), offsetof(Vertex, Rgba));
}

ResidentMesh::ResidentMesh(const Mesh& mesh, const gl::Buffer& indices) : Source(indices), Clusters(mesh) {
    std::vector<Vertex> vertices;
    vertices.reserve(mesh.Positions.size());
    // Vertex i stays at place i, as Clusters gives out the mesh's own indices.
    for (size_t i = 0; i < mesh.Positions.size(); ++i) vertices.push_back(VertexOf(mesh, i, Vec4(1)));
    gl::Upload<Vertex>(GL_ARRAY_BUFFER, Source.Vertices, vertices, GL_STATIC_DRAW);
}

const ResidentMesh& GpuCache::Resident(const std::shared_ptr<const Mesh>& mesh) {
    return Current(meshes, mesh, [&] {
        // Reached only when a copy must be made, so a released mesh whose revision is unchanged is
        // still served from its copy.
        if (mesh->Released()) {
            throw std::logic_error(fmt::format("mesh '{}' gave up its vertices to another GPU copy", mesh->Name));
        }
        return std::make_unique<ResidentMesh>(*mesh, indices);
    });
}

GLuint GpuCache::Image(const std::shared_ptr<const Texture>& texture) {
    if (texture->Format() == TextureFormat::RenderTarget) return TargetOf(texture).ColorImage();
    return Current(images, texture, [&] { return UploadImage(*texture); }).Id();
}

const gl::Target& GpuCache::TargetOf(const std::shared_ptr<const Texture>& texture) {
    const glm::ivec2 size(texture->Width(), texture->Height());
    return Current(targets, texture, [&] { return std::make_unique<gl::Target>(size); });
}

void GpuCache::DropUnused() {
    const auto unused = [](const auto& item) { return item.second.Source.expired(); };
    std::erase_if(meshes, unused);
    std::erase_if(images, unused);
    std::erase_if(targets, unused);
}

}  // namespace engine
