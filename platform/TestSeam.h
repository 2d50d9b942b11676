#pragma once

// A test stand-in that installs itself for its lifetime: while one exists, installed() returns it and the routine it
// stands for records (and answers) instead of acting. Seam is the derived class.
template <class Seam>
class TTestSeam
{
public:
    static Seam *installed() { return current; }

    TTestSeam(const TTestSeam &) = delete;
    TTestSeam &operator=(const TTestSeam &) = delete;

protected:
    TTestSeam() { current = static_cast<Seam *>(this); }
    ~TTestSeam()
    {
        if (current == this)
            current = nullptr;
    }

private:
    static inline Seam *current = nullptr;
};
