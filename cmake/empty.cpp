// The shared library is assembled from the component libraries.
