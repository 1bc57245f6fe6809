// Anchor of libraries assembled only from static pieces.
