-- The developer console's sample script: "luarun hello" prints a greeting
-- on the program's output; "luarun fails" raises an error, whose message
-- names this file, so that the console reads the file again.
function hello()
    print("Hello from script/test.lua")
end

function fails()
    error("this function always fails")
end
