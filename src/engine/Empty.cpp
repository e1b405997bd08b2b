// Placeholder so that a layer without classes yet still forms a library.
