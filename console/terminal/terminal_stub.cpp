// Placeholder until the terminal back end lands.
