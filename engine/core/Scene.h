#pragma once
/// A scene: owns its GameObjects (flat, in creation order; the Transforms form the hierarchy).
#include <memory>
#include <string>
#include <vector>

namespace eng {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name, int buildIndex = -1);
    /// Destroys every object still in the scene (OnDisable, OnDestroy).
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    /// Every object in creation order (includes ones queued for destruction this frame).
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    size_t ObjectCount() const { return objects_.size(); }
    /// Destroys every object now, with their callbacks (used when a scene is unloaded).
    void Clear();

private:
    friend class GameObject;
    friend class Transform;
    friend class Runtime;
    friend void DontDestroyOnLoad(GameObject*);
    GameObject* Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject* object);
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace eng
