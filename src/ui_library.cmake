# The UI library: window classes on the core library.
