namespace tintwell { void AppPlaceholder() {} }
