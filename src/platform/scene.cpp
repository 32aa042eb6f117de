#include "scene.h"

#include <functional>

void TextLabel::setText(std::string text) {
    if (text != m_text) {
        m_text = std::move(text);
        ++m_revision;
    }
}

SceneObject::SceneObject(std::string name, SceneObject* parent) : m_name(std::move(name)), m_parent(parent) {}
SceneObject::~SceneObject() = default;

std::string SceneObject::path() const {
    return m_parent ? m_parent->path() + "/" + m_name : m_name;
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->m_parent)
        if (!o->m_active) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    if (m_active == active) return;
    ++s_activeChanges;
    const bool parentActive = !m_parent || m_parent->activeInHierarchy();
    m_active = active;
    if (!active || !parentActive) return;
    const SceneObject* root = this;
    while (root->m_parent) root = root->m_parent;
    if (root->m_hooks) root->m_hooks->activated(*this);
}

SceneObject* SceneObject::addChild(std::string name) {
    m_children.push_back(std::make_unique<SceneObject>(std::move(name), this));
    return m_children.back().get();
}

TextLabel& SceneObject::addLabel() {
    m_label = std::make_unique<TextLabel>(this);
    return *m_label;
}
Image& SceneObject::addImage() {
    m_image = std::make_unique<Image>(this);
    return *m_image;
}
RawImage& SceneObject::addRawImage() {
    m_rawImage = std::make_unique<RawImage>(this);
    return *m_rawImage;
}
Button& SceneObject::addButton() {
    m_button = std::make_unique<Button>(this);
    return *m_button;
}
