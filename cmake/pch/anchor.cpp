// An empty function, giving this translation unit one defined symbol.
void pilvaroPrecompiledHeaderAnchor() {}
